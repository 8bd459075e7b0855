// The packed solver rows must give the library's scalar results to the bit: the game's
// trajectories are chaotic, and a last-bit difference in one row changes whole levels.

#include <gtest/gtest.h>

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <cstring>
#include <random>

#include "engine/physics/SolverRows.h"

namespace {

using engine::physics::detail::PackedSolverRows;
using engine::physics::detail::SolverRows;

/// The library's own rows: a fresh solver has its scalar ones in place.
class ScalarSolver : public btSequentialImpulseConstraintSolver {
  public:
    // Deriving from the solver opens its protected row pointers. They fill SolverRows by position,
    // so their order here must match the order of its fields, or a packed row would be compared
    // with the wrong scalar one.
    SolverRows Rows() const {
        return {m_resolveSingleConstraintRowLowerLimit, m_resolveSingleConstraintRowGeneric,
                m_resolveSplitPenetrationImpulse};
    }
};

// Everything random comes from one seeded engine, so a failing trial number can be reached again
// by rerunning with the same standard library. Adding, removing or reordering a draw changes every
// value after it.
class Random {
  public:
    explicit Random(unsigned seed) : engine_(seed) {}
    btScalar Between(btScalar low, btScalar high) {
        return std::uniform_real_distribution<btScalar>(low, high)(engine_);
    }
    btVector3 Vector(btScalar size) {
        // Braces evaluate their elements from left to right, which fixes the order of the three
        // draws; function arguments in parentheses would not.
        return {Between(-size, size), Between(-size, size), Between(-size, size)};
    }
    bool Chance(double p) { return std::bernoulli_distribution(p)(engine_); }

  private:
    std::mt19937 engine_;
};

btSolverBody MakeBody(Random& random, btRigidBody* original) {
    btSolverBody body;
    // Clears the fields that are not set below, so the rows never read indeterminate values. It
    // must come before the assignments.
    std::memset(static_cast<void*>(&body), 0, sizeof(body));
    body.m_originalBody = original;
    // A body with no original is the fixed side of a row, and zero inverse mass means no impulse
    // can move it.
    const btScalar invMass = original != nullptr ? random.Between(0.05f, 2.0f) : 0;
    body.internalSetInvMass(btVector3(invMass, invMass, invMass));
    // Some bodies are locked against vertical motion and some against rotation, so a packed row
    // that skipped these factors would give different results.
    body.m_linearFactor = random.Chance(0.3) ? btVector3(1, 0, 1) : btVector3(1, 1, 1);
    body.m_angularFactor = random.Chance(0.3) ? btVector3(0, 0, 0) : btVector3(1, 1, 1);
    body.internalGetDeltaLinearVelocity() = random.Vector(3);
    body.internalGetDeltaAngularVelocity() = random.Vector(3);
    body.internalGetPushVelocity() = random.Vector(0.5f);
    body.internalGetTurnVelocity() = random.Vector(0.5f);
    return body;
}

btSolverConstraint MakeRow(Random& random) {
    btSolverConstraint row;
    std::memset(static_cast<void*>(&row), 0, sizeof(row));
    btVector3 normal = random.Vector(1);
    // The two sides get opposite unit normals, as in a contact, where the bodies are pushed apart
    // along one line.
    normal.normalize();
    row.m_contactNormal1 = normal;
    row.m_contactNormal2 = -normal;
    row.m_relpos1CrossNormal = random.Vector(2);
    row.m_relpos2CrossNormal = random.Vector(2);
    row.m_angularComponentA = random.Vector(1);
    row.m_angularComponentB = random.Vector(1);
    row.m_jacDiagABInv = random.Between(0.01f, 3.0f);
    row.m_rhs = random.Between(-20, 20);
    // Exact zeros are mixed in here and for m_cfm and the lower limit, because a continuous draw
    // would hardly ever produce one and zero is a case of its own: the library's penetration row
    // does nothing when this value is zero.
    row.m_rhsPenetration = random.Chance(0.25) ? 0 : random.Between(-2, 2);
    row.m_cfm = random.Chance(0.5) ? 0 : random.Between(0, 0.1f);
    // Starts anywhere up to 5 while the upper limit is at most 3, so some rows begin above their
    // limit and have to be pulled back to it.
    row.m_appliedImpulse = random.Between(0, 5);
    row.m_appliedPushImpulse = random.Between(0, 1);
    // The lower limit is never above 0 and the upper never below it, so the range cannot be
    // inverted.
    row.m_lowerLimit = random.Chance(0.5) ? 0 : random.Between(-3, 0);
    row.m_upperLimit = random.Between(0, 3);
    return row;
}

// Stricter than ==: 0 and -0 compare equal as numbers but differ here, and a NaN matches only the
// same bit pattern.
bool SameBits(const void* a, const void* b, size_t bytes) {
    return std::memcmp(a, b, bytes) == 0;
}

// x, y and z of a vector; the fourth lane is padding that nothing reads.
bool SameVector(const btVector3& a, const btVector3& b) {
    return SameBits(&a.m_floats[0], &b.m_floats[0], 3 * sizeof(btScalar));
}

// Covers the four velocities that solver rows write to; masses and factors are inputs and are not
// compared.
bool SameBody(const btSolverBody& a, const btSolverBody& b) {
    return SameVector(a.m_deltaLinearVelocity, b.m_deltaLinearVelocity) &&
           SameVector(a.m_deltaAngularVelocity, b.m_deltaAngularVelocity) &&
           SameVector(a.m_pushVelocity, b.m_pushVelocity) &&
           SameVector(a.m_turnVelocity, b.m_turnVelocity);
}

TEST(SolverRows, EveryRowMatchesTheLibrarysScalarRowToTheBit) {
    const SolverRows packed = PackedSolverRows();
    // A null contact row is the sign that this target has no packed version. Skipping keeps that
    // visible in the results, where a plain return would count as a pass.
    if (packed.contact == nullptr) {
        GTEST_SKIP() << "no packed rows on this target: the library's own are used";
    }
    const ScalarSolver scalarSolver;
    const SolverRows scalar = scalarSolver.Rows();
    btRigidBody original(0, nullptr, nullptr);  // only ever compared with null
    struct Kind {
        const char* name;
        // A pointer to member picks the same row out of both the scalar and the packed set, so one
        // loop serves all three kinds.
        btSingleConstraintRowSolver SolverRows::*row;
    };
    const Kind kinds[] = {{"contact", &SolverRows::contact},
                          {"friction", &SolverRows::friction},
                          {"penetration", &SolverRows::penetration}};
    // One generator runs through all kinds, so each kind sees different bodies and rows, and the
    // trials of a later kind depend on how many draws came before.
    Random random(20261225);
    for (const Kind& kind : kinds) {
        int clampedLow = 0;
        for (int trial = 0; trial < 4000; ++trial) {
            // One side fixed now and then, as a sleeping or static body is.
            btSolverBody a = MakeBody(random, random.Chance(0.1) ? nullptr : &original);
            // Drawn independently of the first side, so about 0.1 x 0.2, or 2 in 100 trials, have
            // both sides fixed.
            btSolverBody b = MakeBody(random, random.Chance(0.2) ? nullptr : &original);
            btSolverConstraint row = MakeRow(random);
            // Rows change both bodies and the constraint in place, so the copies must be taken
            // before the scalar row runs; otherwise the packed one would start from its results.
            btSolverBody a2 = a;
            btSolverBody b2 = b;
            btSolverConstraint row2 = row;
            const btScalar expected = (scalar.*kind.row)(a, b, row);
            const btScalar got = (packed.*kind.row)(a2, b2, row2);
            ASSERT_TRUE(SameBits(&expected, &got, sizeof(btScalar)))
                << kind.name << " trial " << trial << ": residual " << expected << " vs " << got;
            ASSERT_TRUE(SameBody(a, a2) && SameBody(b, b2)) << kind.name << " trial " << trial;
            // The accumulated impulses are outputs too: the solver's next iteration starts from
            // them, so a difference here would spread even if this trial's velocities agreed.
            ASSERT_TRUE(
                SameBits(&row.m_appliedImpulse, &row2.m_appliedImpulse, sizeof(btScalar)) &&
                SameBits(&row.m_appliedPushImpulse, &row2.m_appliedPushImpulse, sizeof(btScalar)))
                << kind.name << " trial " << trial;
            // Clamping stores the limit itself, so exact comparison of floats is right here. Both
            // impulses are checked because the penetration row accumulates the push impulse and
            // the other two the ordinary one.
            const bool low = row.m_appliedImpulse == row.m_lowerLimit ||
                             row.m_appliedPushImpulse == row.m_lowerLimit;
            clampedLow += low ? 1 : 0;
        }
        // The trials reach the clamped branch as well as the free one.
        EXPECT_GT(clampedLow, 100) << kind.name;
    }
}

}  // namespace
