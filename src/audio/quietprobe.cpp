// Silent handlers for ALSA and JACK, set around PortAudio's probing.  Both
// libraries are looked up at run time among those already loaded (PyAudio
// loads them), so nothing here links against them.
#include "quietprobe.h"

#include <dlfcn.h>

namespace vx {

namespace {

void alsaSilent(const char*, int, const char*, int, const char*, va_list) {}
void jackSilent(const char*) {}

template <typename T>
T symbol(void* lib, const char* name) {
    return reinterpret_cast<T>(dlsym(lib, name));
}

}  // namespace

QuietProbe::QuietProbe() {
    alsa_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (alsa_) setLocal_ = symbol<AlsaLocal (*)(AlsaLocal)>(alsa_, "snd_lib_error_set_local");
    if (setLocal_) alsaPrev_ = setLocal_(alsaSilent);

    jack_ = dlopen("libjack.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (jack_) {
        // The functions in use are read from the variables the setters write.
        setError_ = symbol<void (*)(JackFn)>(jack_, "jack_set_error_function");
        setInfo_ = symbol<void (*)(JackFn)>(jack_, "jack_set_info_function");
        errorVar_ = symbol<JackFn*>(jack_, "jack_error_callback");
        infoVar_ = symbol<JackFn*>(jack_, "jack_info_callback");
    }
    if (setError_ && errorVar_ && *errorVar_) {
        errorPrev_ = *errorVar_;
        setError_(jackSilent);
    }
    if (setInfo_ && infoVar_ && *infoVar_) {
        infoPrev_ = *infoVar_;
        setInfo_(jackSilent);
    }
}

QuietProbe::~QuietProbe() {
    if (setLocal_) {
        AlsaLocal now = setLocal_(alsaPrev_);
        if (now != alsaSilent) setLocal_(now);  // set by someone else meanwhile: kept
    }
    if (errorPrev_ && *errorVar_ == jackSilent) setError_(errorPrev_);
    if (infoPrev_ && *infoVar_ == jackSilent) setInfo_(infoPrev_);
    if (jack_) dlclose(jack_);
    if (alsa_) dlclose(alsa_);
}

}  // namespace vx
