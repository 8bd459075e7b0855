#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine::physics::detail {

/// The solver's three inner steps (a contact row, a friction row, a penetration push), written
/// with packed vector arithmetic where the library as packaged here only has its scalar version.
/// Every lane does the scalar version's operations in the scalar version's order, so the results
/// are the same to the bit and only the instruction count changes. Null where the target has no
/// such vector unit: the library's own rows are kept then.
struct SolverRows {
    btSingleConstraintRowSolver contact = nullptr;      ///< lower limit only
    btSingleConstraintRowSolver friction = nullptr;     ///< lower and upper limit
    btSingleConstraintRowSolver penetration = nullptr;  ///< the split impulse's push
};

SolverRows PackedSolverRows();

}  // namespace engine::physics::detail
