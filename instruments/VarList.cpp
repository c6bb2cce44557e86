/*
 * Builds and searches the tree of named variables, matching names through FindNode at each level.
 * AddVariable looks up the whole path first and, on a miss, finds or creates the groups from the
 * top down before placing the variable in the last one. Lists hold nodes by unique_ptr, so a
 * node's address stays the same when its list grows.
 */
#include "instruments/VarList.h"

#include "platform/core/Text.h"

CVarListNode* CVarList::FindNode(const CVarNodeList& list, const char* name) {
  if (!name) return nullptr;
  for (const auto& node : list)
    if (node->name && text::EqualsNoCase(node->name, name)) return node.get();
  return nullptr;
}

CVarListNode* CVarList::AddGroup(CVarNodeList& list, const char* name, const char* description) {
  if (CVarListNode* node = FindNode(list, name)) return node;
  auto node = std::make_unique<CVarListNode>();
  node->name = name;
  node->kind = CVarListNode::GROUP;
  node->description = description;
  // The list owns the node from here and the local pointer is empty, so the result comes from
  // back().
  list.push_back(std::move(node));
  return list.back().get();
}

CVarListNode* CVarList::SetVariableNode(CVarNodeList& list, const char* name, int type,
                                        void* value) {
  CVarListNode* node = FindNode(list, name);
  if (!node) {
    auto created = std::make_unique<CVarListNode>();
    created->name = name;
    created->kind = CVarListNode::VARIABLE;
    list.push_back(std::move(created));
    node = list.back().get();
  }
  // Runs for a found node too, so a direct call with a known name repoints it; its kind stays as
  // it was.
  node->type = type;
  node->value = value;
  return node;
}

CVarListNode* CVarList::Lookup(const char* group, const char* subgroup1, const char* subgroup2,
                               const char* name) const {
  CVarListNode* g = FindNode(m_nodes, group);
  if (!g) return nullptr;
  // The first null subgroup ends the path: without subgroup1, subgroup2 is ignored and name is
  // sought directly in the group.
  if (!subgroup1) return FindNode(g->children, name);
  CVarListNode* s1 = FindNode(g->children, subgroup1);
  if (!s1) return nullptr;
  if (!subgroup2) return FindNode(s1->children, name);
  CVarListNode* s2 = FindNode(s1->children, subgroup2);
  if (!s2) return nullptr;
  return FindNode(s2->children, name);
}

CVarListNode* CVarList::AddVariable(const char* group, const char* groupDescription,
                                    const char* subgroup1, const char* subgroup1Description,
                                    const char* subgroup2, const char* subgroup2Description,
                                    const char* name, int type, void* value) {
  if (CVarListNode* existing = Lookup(group, subgroup1, subgroup2, name)) return existing;
  CVarListNode* parent = AddGroup(m_nodes, group, groupDescription);
  if (subgroup1) {
    parent = AddGroup(parent->children, subgroup1, subgroup1Description);
    // Nested to follow the same path rule as Lookup; otherwise a repeated registration would not
    // find the node made here.
    if (subgroup2) parent = AddGroup(parent->children, subgroup2, subgroup2Description);
  }
  return SetVariableNode(parent->children, name, type, value);
}
