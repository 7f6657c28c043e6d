/*
 * Fills its six-row reservation each step: one stiffened linear row along the child's front axis,
 * then AxisRows holding the turn, four rows plus one, which pins both place and turn.
 */
#include "physics/JointFixed.h"

#include "physics/PhysicalEntity.h"

CJointFixed::CJointFixed(const std::string& id, CPhysicalEntity* child, CPhysicalEntity* parent)
{
    if (!createBaseJoint(id, kFixed, 6, child, parent))
        return;
    m_pivot = parent != nullptr ? parent->GetPosition() : CVector();
    Recreate();
}

CJointFixed::CJointFixed(const std::string& id, const CVector& pivot, CPhysicalEntity* child,
                         CPhysicalEntity* parent)
{
    if (!createBaseJoint(id, kFixed, 6, child, parent))
        return;
    m_pivot = pivot;
    Recreate();
}

void CJointFixed::Recreate()
{
    // The pin (1, 0, 0) only sets how the frames are turned, since every direction is held.
    CalculateLocalMatrices(m_pivot, CVector(1.0f, 0.0f, 0.0f), m_childLocal, m_parentLocal);
}

void CJointFixed::SubmitConstraints()
{
    LinearRow(m_childPivot, m_parentPivot, m_childFront);
    Stiffen();
    AxisRows(m_parentPivot, true);
}
