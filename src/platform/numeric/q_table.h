#pragma once
// Q by Q code of the processors' bell bands (code 0..100). The lab's IIR correction
// quantises into the same table under the name IirQTable.

#include <array>

inline constexpr std::array<double, 101> PeqQTable{
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67,  //
    0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,    1.06, 1.12, 1.19,  //
    1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,   //
    2.2,  2.4,  2.5,  2.7,  2.8,  3,    3.2,  3.4,  3.6,  3.8,   //
    4,    4.2,  4.5,  4.8,  5,    5.3,  5.7,  6,    6.3,  6.7,   //
    7.1,  7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,    //
    12.7, 13.5, 14,   15,   16,   17,   18,   19,   20,   21,    //
    23,   24,   25,   27,   29,   30,   32,   34,   36,   38,    //
    40,   43,   45,   48,   51,   54,   57,   60,   64,   68,    //
    72,   76,   81,   85,   91,   96,   102,  108,  114,  121,   //
    128};

inline constexpr const std::array<double, 101>& IirQTable = PeqQTable;
