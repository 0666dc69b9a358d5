#pragma once
// The auto-EQ engine's three events, handled by the lab on the user-interface thread: the
// busy picture follows start and end, each result snapshot goes to the intake.

namespace audio {
class AeqEngine;
}

namespace lab::measure {

// Connects the engine's StartProcessing, DataAvailable and EndProcessing to the lab's
// handlers (call it once per engine), and the plots' Adapt hooks to the range rules.
void ConnectEngine(audio::AeqEngine& engine);

}  // namespace lab::measure
