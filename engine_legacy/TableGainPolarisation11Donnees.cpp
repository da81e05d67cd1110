// Written by tools/regenerer-tables.sh (tools/tables/GenerateurTables.cpp) from calculerTableGainPolarisation11,
// as the baseline x86-64 build computes it: change the computation and run the
// script, never these numbers. The tests recompute them on every instruction set.
#include "engine_legacy/TableGainPolarisation11.h"

namespace korvane
{
const std::array<double, 21> tableGainPolarisation11Donnees = {
    // clang-format off
    0.322289375250839, // bias 0.00
    0.3189081818608535, // bias 0.05
    0.31558344923623444, // bias 0.10
    0.3123069769431567, // bias 0.15
    0.30907143008405036, // bias 0.20
    0.3058705325001605, // bias 0.25
    0.3026990492992562, // bias 0.30
    0.2995526718273573, // bias 0.35
    0.29642787380640806, // bias 0.40
    0.2933217721623213, // bias 0.45
    0.29023200559966417, // bias 0.50
    0.2871566338667339, // bias 0.55
    0.28409405631882645, // bias 0.60
    0.2810429469303805, // bias 0.65
    0.27800220271759496, // bias 0.70
    0.2749709028495063, // bias 0.75
    0.27194827618219275, // bias 0.80
    0.2689336753998314, // bias 0.85
    0.2659265563344969, // bias 0.90
    0.26292646135274494, // bias 0.95
    0.25993300594678104, // bias 1.00
    // clang-format on
};
} // namespace korvane
