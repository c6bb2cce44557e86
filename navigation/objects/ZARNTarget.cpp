#include "navigation/objects/ZARNTarget.h"

CZARNTarget::CZARNTarget() = default;

CZARNTarget::CZARNTarget(const CZARNTarget& other) : CTarget() { Copy(other); }

CZARNTarget& CZARNTarget::operator=(const CZARNTarget& other) {
  if (this != &other) Copy(other);
  return *this;
}

CZARNTarget::~CZARNTarget() = default;

void CZARNTarget::Copy(const CZARNTarget& other) {
  CTarget::Copy(other);
  m_nKind = other.m_nKind;
  for (int i = 0; i < 2; ++i) {
    m_bShowPredictor[i] = other.m_bShowPredictor[i];
    m_PredictorPen[i] = other.m_PredictorPen[i];
    m_PredictedPosition[i] = other.m_PredictedPosition[i];
  }
}
