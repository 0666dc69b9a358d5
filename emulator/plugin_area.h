#pragma once
// The processor's plug-in: its parameter image at 4096 of a program area (the analyser
// block at 4116, the dynamic-EQ block at 4223), its coefficients at 0x6800 (one FIR of
// 1536 taps, or two units of 768 at 0x6800 and 0x7100), and the select-application
// command. Written from the device's side, apart from the program's own plug-in layer.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace emulator {

constexpr std::size_t kPluginAddress = 4096;
constexpr std::size_t kPluginBytes = 4096;
constexpr std::size_t kPluginCoefAddress = 0x6800;
constexpr std::size_t kPluginCoefBytes = 4608;
constexpr std::size_t kPluginKindAddress = 192 + 1736;  // the program image's kind byte

// Model types that run a plug-in.
bool HasPlugin(int modelType);

// The factory plug-in image (4096 bytes): a flat, bypassed single FIR; the generator,
// its 12-band EQ and the analyser; two flat FIR-pair units; four bypassed dynamic-EQ
// units.
std::vector<std::uint8_t> FactoryPluginImage();

// The plug-in area and coefficients of the program area at areaBase: the factory image
// and a unit impulse for models with a plug-in, zeros otherwise. The kind byte of the
// program image is left as it is (0, the single FIR, in a factory program).
void PutPluginArea(std::vector<std::uint8_t>& memory, std::size_t areaBase, int modelType);

// The current area runs the dynamic-EQ plug-in as the demo shows it: kind 3, DEQ1 and DEQ2
// active on inputs A and B, each with band 1 cutting above -10 dBu (up to 6 dB, 2:1) and
// band 3 boosting below -20 dBu (up to 4 dB, 1:1.5), so that moving levels move its bars.
void RunDynEq(std::vector<std::uint8_t>& memory);

// CmdSelectApp of the current area: b4 the kind, stored in the program image; kind 0
// takes b5 as the FIR's input, kinds 1 and 3 take b5 and b6 as the inputs of units 0 and
// 1. `frame` is the whole request frame.
void SelectApplication(std::vector<std::uint8_t>& memory, const std::uint8_t* frame);

}  // namespace emulator
