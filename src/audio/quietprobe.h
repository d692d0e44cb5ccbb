// Quiet device probing: PortAudio's start-up and stream opening make ALSA and
// JACK print a page of messages on a machine without sound.
#pragma once
#include <cstdarg>

namespace vx {

// While it lives, the messages ALSA and JACK print on this thread's probing
// are dropped: ALSA's thread-local error handler and JACK's error and info
// functions are set to silent ones, and put back as they were afterwards
// (unless someone else set them meanwhile).  A library the process has not
// loaded, or one without these functions, is left alone.  Standard error
// itself is never touched.
class QuietProbe {
  public:
    QuietProbe();
    ~QuietProbe();
    QuietProbe(const QuietProbe&) = delete;
    QuietProbe& operator=(const QuietProbe&) = delete;

  private:
    using AlsaLocal = void (*)(const char*, int, const char*, int, const char*, va_list);
    using JackFn = void (*)(const char*);
    void* alsa_ = nullptr;
    AlsaLocal (*setLocal_)(AlsaLocal) = nullptr;
    AlsaLocal alsaPrev_ = nullptr;
    void* jack_ = nullptr;
    void (*setError_)(JackFn) = nullptr;
    void (*setInfo_)(JackFn) = nullptr;
    JackFn* errorVar_ = nullptr;
    JackFn* infoVar_ = nullptr;
    JackFn errorPrev_ = nullptr;
    JackFn infoPrev_ = nullptr;
};

}  // namespace vx
