#include "engine/physics/SolverRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <limits>
#endif

namespace engine::physics::detail {

#if defined(__SSE2__)
namespace {

__m128 Load(const btVector3& v) {
    return _mm_loadu_ps(&v.m_floats[0]);
}

void Store(btVector3& v, __m128 value) {
    _mm_storeu_ps(&v.m_floats[0], value);
}

/// The relative velocity a row measures on each of its two bodies, normal . linear +
/// lever . angular, with each dot product rounded as (x + y) + z, step for step like the
/// scalar version. The four products are transposed so that their sums take two adds.
struct Along {
    btScalar a;
    btScalar b;
};

Along Measure(const btSolverConstraint& c, const btVector3& linearA, const btVector3& angularA,
              const btVector3& linearB, const btVector3& angularB) {
    const __m128 p0 = _mm_mul_ps(Load(c.m_contactNormal1), Load(linearA));
    const __m128 p1 = _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(angularA));
    const __m128 p2 = _mm_mul_ps(Load(c.m_contactNormal2), Load(linearB));
    const __m128 p3 = _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(angularB));
    const __m128 low01 = _mm_unpacklo_ps(p0, p1);   // x0 x1 y0 y1
    const __m128 low23 = _mm_unpacklo_ps(p2, p3);   // x2 x3 y2 y3
    const __m128 high01 = _mm_unpackhi_ps(p0, p1);  // z0 z1 . .
    const __m128 high23 = _mm_unpackhi_ps(p2, p3);  // z2 z3 . .
    const __m128 x = _mm_movelh_ps(low01, low23);
    const __m128 y = _mm_movehl_ps(low23, low01);
    const __m128 z = _mm_movelh_ps(high01, high23);
    const __m128 dots = _mm_add_ps(_mm_add_ps(x, y), z);
    const __m128 sums = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    return {_mm_cvtss_f32(sums), _mm_cvtss_f32(_mm_movehl_ps(sums, sums))};
}

/// Adds a row's impulse to one body's linear and angular change (the velocity change, or the
/// push and turn of the split impulse). A fixed body (no original) takes none.
void Apply(const btSolverBody& body, const btVector3& normal, const btVector3& angular,
           btScalar impulse, btVector3& linearChange, btVector3& angularChange) {
    if (body.m_originalBody == nullptr) {
        return;
    }
    const __m128 amount = _mm_set1_ps(impulse);
    const __m128 linear =
        _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.internalGetInvMass())), amount),
                   Load(body.m_linearFactor));
    Store(linearChange, _mm_add_ps(Load(linearChange), linear));
    const __m128 turn = _mm_mul_ps(amount, Load(body.m_angularFactor));
    Store(angularChange, _mm_add_ps(Load(angularChange), _mm_mul_ps(Load(angular), turn)));
}

/// The row's impulse change before clamping, from its target and what the bodies do now.
btScalar Unclamped(const btSolverConstraint& c, btScalar target, btScalar applied, Along along) {
    btScalar delta = target - applied * c.m_cfm;
    delta -= along.a * c.m_jacDiagABInv;
    delta -= along.b * c.m_jacDiagABInv;
    return delta;
}

/// How much the row changed the relative velocity: the solver's measure of convergence.
btScalar Residual(const btSolverConstraint& c, btScalar delta) {
    return static_cast<btScalar>(static_cast<double>(delta) *
                                 (1.0 / static_cast<double>(c.m_jacDiagABInv)));
}

/// Which of a solver body's two pairs of velocity changes a row works on: the velocity itself,
/// or the split impulse's push and turn.
enum class Pass { Velocity, Push };

btVector3& Linear(btSolverBody& body, Pass pass) {
    return pass == Pass::Velocity ? body.internalGetDeltaLinearVelocity()
                                  : body.internalGetPushVelocity();
}

btVector3& Angular(btSolverBody& body, Pass pass) {
    return pass == Pass::Velocity ? body.internalGetDeltaAngularVelocity()
                                  : body.internalGetTurnVelocity();
}

/// One row: the impulse change towards `target`, kept within the row's lower limit and
/// `upper`, added to `applied` and to both bodies. Rounds as the library's scalar row does.
template <class Impulse>
btScalar SolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c, Pass pass,
                  btScalar target, Impulse& applied, btScalar upper) {
    const Along along =
        Measure(c, Linear(a, pass), Angular(a, pass), Linear(b, pass), Angular(b, pass));
    btScalar delta = Unclamped(c, target, applied, along);
    const btScalar sum = applied + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - applied;
        applied = c.m_lowerLimit;
    } else if (sum > upper) {
        delta = upper - applied;
        applied = upper;
    } else {
        applied = sum;
    }
    Apply(a, c.m_contactNormal1, c.m_angularComponentA, delta, Linear(a, pass), Angular(a, pass));
    Apply(b, c.m_contactNormal2, c.m_angularComponentB, delta, Linear(b, pass), Angular(b, pass));
    return Residual(c, delta);
}

// Contact and push rows only ever push apart: they have no upper limit.
constexpr btScalar kNoUpperLimit = std::numeric_limits<btScalar>::infinity();

btScalar ContactRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return SolveRow(a, b, c, Pass::Velocity, c.m_rhs, c.m_appliedImpulse, kNoUpperLimit);
}

btScalar FrictionRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return SolveRow(a, b, c, Pass::Velocity, c.m_rhs, c.m_appliedImpulse, c.m_upperLimit);
}

btScalar PenetrationRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    // Most resting contacts are not overlapping and have nothing to push apart.
    if (c.m_rhsPenetration == 0) {
        return 0;
    }
    return SolveRow(a, b, c, Pass::Push, c.m_rhsPenetration, c.m_appliedPushImpulse, kNoUpperLimit);
}

}  // namespace

SolverRows PackedSolverRows() {
    return {&ContactRow, &FrictionRow, &PenetrationRow};
}

#else

SolverRows PackedSolverRows() {
    return {};
}

#endif

}  // namespace engine::physics::detail
