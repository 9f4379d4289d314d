// The one way the program's threads wait a short while before they sleep: a wait that is over
// within microseconds costs less spun than slept and woken. What each spin step does depends on
// who needs the core meanwhile.
#pragma once

#include <chrono>

#include <sched.h>

enum class TSpinStep {
    Pause, // the CPU's pause instruction: the other side runs on another core now
    Yield, // sched_yield: another thread of ours may want this core
};

inline void CpuPause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Checks ready() until it holds (true) or the time is up (false), stepping between checks; a
// pause step pauses pausesPerCheck times, so that a shared flag is not read at every pause.
template <typename Ready>
bool SpinWait(Ready ready, std::chrono::steady_clock::duration time, TSpinStep step,
              int pausesPerCheck = 1) {
    const auto until = std::chrono::steady_clock::now() + time;
    for (;;) {
        if (ready()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            return false;
        }
        if (step == TSpinStep::Yield) {
            sched_yield();
        } else {
            for (int i = 0; i < pausesPerCheck; ++i) {
                CpuPause();
            }
        }
    }
}
