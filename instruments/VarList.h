#pragma once
// CVarList: a tree of named variables through which a device exposes its
// live values to a host program: groups and subgroups with descriptions, and
// under them variables carrying a type code and the address of the device
// member that holds the value. The list only names and points, so a reader
// always sees the current value; the addresses stay valid only while the
// registering device lives.
//
// Names and descriptions are not copied: the caller's texts must outlive the
// list (devices pass literals). Names compare without regard to case and
// occur once within one list; new nodes go to the end, so the order is the
// order of registration.
#include <memory>
#include <vector>

// Type codes of variables.
enum enumVarListType {
  VARLIST_DOUBLE = 1,
  VARLIST_INT = 3,
  VARLIST_LATITUDE = 17,   // double, radians
  VARLIST_LONGITUDE = 18,  // double, radians
};

struct CVarListNode;
using CVarNodeList = std::vector<std::unique_ptr<CVarListNode>>;

struct CVarListNode {
  enum { GROUP = 0, VARIABLE = 1 };

  const char* name = nullptr;
  int kind = GROUP;
  int type = 0;                       // variables
  void* value = nullptr;              // variables
  const char* description = nullptr;  // groups, may be null
  CVarNodeList children;              // subgroups and variables of a group
};

class CVarList {
 public:
  CVarList() = default;
  CVarList(const CVarList&) = delete;
  CVarList& operator=(const CVarList&) = delete;

  // The first node of list named name (ignoring case), or null.
  static CVarListNode* FindNode(const CVarNodeList& list, const char* name);
  // The node of that name (unchanged, whatever its kind), or a new group.
  static CVarListNode* AddGroup(CVarNodeList& list, const char* name, const char* description);
  // The node of that name, or a new variable; its type and value are set.
  static CVarListNode* SetVariableNode(CVarNodeList& list, const char* name, int type, void* value);

  // The variable at group / subgroup1 / subgroup2 / name (either subgroup
  // may be null), or null.
  CVarListNode* Lookup(const char* group, const char* subgroup1, const char* subgroup2,
                       const char* name) const;
  // Registers a variable, creating the groups on its path. A variable
  // registered before is returned unchanged (its first type and value stay).
  CVarListNode* AddVariable(const char* group, const char* groupDescription, const char* subgroup1,
                            const char* subgroup1Description, const char* subgroup2,
                            const char* subgroup2Description, const char* name, int type,
                            void* value);

  // The top-level nodes (the groups).
  const CVarNodeList& GetNodes() const { return m_nodes; }
  CVarNodeList& GetNodes() { return m_nodes; }

 private:
  CVarNodeList m_nodes;
};
