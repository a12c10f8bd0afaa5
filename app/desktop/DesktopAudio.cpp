#include "app/desktop/DesktopAudio.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/audio/openal/OpenAlOutput.h"

namespace {

// Opens the device with the sound libraries' own complaints (several lines each from OpenAL Soft
// and ALSA on a machine without sound) kept off stderr: the game says it in one line. Called on
// the main thread, the only one of the program's own that writes there (the network's worker
// hands its problems to it), so none of the game's lines is lost meanwhile.
bool openQuietly(eng::OpenAlOutput& output, const eng::SoundBank& bank, std::string& error) {
    std::fflush(stderr);
    const int saved = ::dup(STDERR_FILENO);
    const int quiet = ::open("/dev/null", O_WRONLY);
    if (saved >= 0 && quiet >= 0) ::dup2(quiet, STDERR_FILENO);
    const bool opened = output.open(bank, error);
    if (saved >= 0 && quiet >= 0) ::dup2(saved, STDERR_FILENO);
    if (quiet >= 0) ::close(quiet);
    if (saved >= 0) ::close(saved);
    return opened;
}

}  // namespace

std::shared_ptr<eng::AudioOutput> openDesktopAudio() {
    const auto started = std::chrono::steady_clock::now();
    const eng::SoundBank bank;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    auto output = std::make_shared<eng::OpenAlOutput>();
    std::string error;
    if (!openQuietly(*output, bank, error)) {
        std::fprintf(stderr, "audio: %s; playing without sound\n", error.c_str());
        return nullptr;
    }
    std::fprintf(stderr, "audio: %d effects synthesised in %.1f ms (%zu KB)\n", eng::kSoundEffectCount, ms,
                 bank.byteSize() / 1024);
    return output;
}
