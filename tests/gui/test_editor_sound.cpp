// The editor's sound as a user's machine gives it, run as the user runs the
// program: the sound devices come from the user's own ALSA configuration
// (~/.asoundrc: a `file` device over `null` that writes what it plays), the
// sound library can be missing, and every thread can start seconds late (a
// loaded machine; a preloaded library delays each start). The help line
// says "Sound is off" exactly where nothing can be opened; a sounding Play
// plays, or says why not, and the program stands and ends with status 0.
// Observed through the probe, the alerts, the file the device writes and
// the exit status.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "editor_window_driver.h"
#include "engine/core/world.h"
#include "test_paths.h"
#include "window_manager.h"

namespace {

using namespace editor_gui;

// Ten seconds of sound: a document whose tree is heard.
void ten_seconds_of_sound(sfuncSystem* w) {
    w->anim.frameRate = 25;
    w->anim.frameCount = 250;
    w->soundMode = 1;
}

// The file the sound library is loaded from, as the loader finds it.
std::string sound_library_file() {
    void* library = dlopen("libportaudio.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library) return {};
    Dl_info info{};
    void* symbol = dlsym(library, "Pa_Initialize");
    const std::string file = symbol && dladdr(symbol, &info) && info.dli_fname ? info.dli_fname : "";
    dlclose(library);
    return file;
}

// A mount namespace of the user's own can be had here: the program can be
// run where the library's file reads as empty, as on a machine without it.
bool library_can_be_hidden(const std::string& file) {
    const std::string command = "unshare --map-current-user --mount sh -c 'mount --bind /dev/null \"$0\"' '" + file +
                                "' >/dev/null 2>&1";
    return !file.empty() && std::system(command.c_str()) == 0;
}

// The bytes the device wrote (its first 4,096: the device takes sound as
// fast as it is given, and what follows is thrown away).
std::uintmax_t played(const std::string& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return error ? 0 : size;
}

struct EditorSound : EditorView {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // The next row starts a program of its own, with the environment it sets.
    void end_program() {
        if (pid) {
            kill(pid, SIGKILL);
            wait_program_exit(pid);
            pid = 0;
        }
        pump_until([] { return !program_running(kId); });
    }
    void TearDown() override {
        EditorView::TearDown();
        unset_program_env("LD_PRELOAD");
        unset_program_env("HOME");
        if (asan) set_program_env("ASAN_OPTIONS", asan);
    }
    // The user's ALSA configuration: the default device writes what it
    // plays to `file`, and plays nothing.
    static void write_asoundrc(const std::filesystem::path& home, const std::string& file) {
        std::ofstream out(home / ".asoundrc");
        out << "pcm.!default {\n"
               "    type file\n"
               "    slave.pcm \"null\"\n"
               "    file \"|sh -c 'head -c 4096 >" << file << "; exec cat >/dev/null'\"\n"
               "    format \"raw\"\n"
               "}\n";
    }
};

TEST_F(EditorSound, SoundIsOffExactlyWhereNothingOpensAndAPlayWithSoundPlaysOrSaysWhyNot) {
    struct Row {
        const char* what;
        bool device;       // the user's asoundrc gives a default device
        bool lateThreads;  // every thread the program starts runs 3 s late
        bool hidden;       // the sound library cannot be loaded
    } rows[] = {
        {"a device", true, false, false},
        {"a device, threads late", true, true, false},
        {"no device", false, false, false},
        {"no device, threads late", false, true, false},
        {"a device, the library missing", true, false, true},
    };
    if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has sound devices of its own";
    const std::string library = sound_library_file();
    ASSERT_FALSE(library.empty()) << "the sound library is not installed: scripts/install-deps.sh installs it";
    const bool canHide = library_can_be_hidden(library);
    gchar* found = g_find_program_in_path("unshare");
    const std::string unshare = found ? found : "";
    g_free(found);
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.hidden && !canHide) {
            std::cout << r.what << ": skipped, no mount namespace can be had here\n";
            continue;
        }
        const std::filesystem::path home = dir.path() / ("home" + std::to_string(n));
        const std::string heard = (dir.path() / ("heard" + std::to_string(n++))).string();
        std::filesystem::create_directories(home);
        if (r.device) write_asoundrc(home, heard);
        set_program_env("HOME", home.string());
        if (r.lateThreads) {
            set_program_env("LD_PRELOAD", KORVANE_LATE_THREADS_LIBRARY);
            // A sanitizer build's runtime must come first among the loaded
            // libraries unless told that another may come before it.
            set_program_env("ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0");
        } else {
            unset_program_env("LD_PRELOAD");
            if (asan) set_program_env("ASAN_OPTIONS", asan);
        }
        const std::string path = document("sound" + std::to_string(n) + ".korv", ten_seconds_of_sound);
        const std::string title = "sound" + std::to_string(n) + ".korv";
        if (r.hidden)
            pid = start_program(unshare.c_str(), {"--map-current-user", "--mount", "sh", "-c",
                                            "mount --bind /dev/null \"$1\" && exec \"$2\" \"$3\"", "sh", library,
                                            KORVANE_EDITOR_BINARY, path});
        else
            pid = start_program(KORVANE_EDITOR_BINARY, {path});
        ASSERT_TRUE(pump_until([&] { return window_titled(title.c_str()); })) << "no window " << title;

        // What the program found it can open, and what its help line says.
        const Probe found = probe_until([](const Probe& p) { return !p.sound.empty() && p.sound != "unknown"; });
        std::cout << r.what << ": sound " << found.sound << "; help line: " << found.help << "\n";
        const bool off = found.sound.rfind("off", 0) == 0;
        EXPECT_EQ(off, !r.device || r.hidden) << found.sound;
        const Probe said = probe_until([&](const Probe& p) {
            return (p.help.find("Sound is off") != std::string::npos) == off;
        });
        EXPECT_EQ(said.help.find("Sound is off") != std::string::npos, off) << said.help;
        if (r.hidden) {
            EXPECT_NE(found.sound.find("libportaudio.so.2"), std::string::npos) << found.sound;
            EXPECT_NE(found.sound.find("libportaudio2"), std::string::npos) << found.sound;
        }

        // Space once: the sound plays (the device writes it) or an alert
        // says why not.
        Probe answer;
        ASSERT_TRUE(keys_counted(window_of(said), [] { xtest_key(XK_space); }, [&] {
            if (played(heard) > 0) return true;
            answer = probe();
            return !answer.message.empty();
        }, keys_taken())) << "nothing played and nothing was said";
        std::string alert;
        if (played(heard) == 0) alert = alert_then_ok();
        std::cout << r.what << ": " << played(heard) << " bytes played; alert: " << alert << "\n";
        if (!r.device || r.hidden) {
            EXPECT_EQ(played(heard), 0u);
            EXPECT_NE(alert.find(r.hidden ? "libportaudio2" : "no sound output device"), std::string::npos) << alert;
        } else if (!r.lateThreads) {
            EXPECT_GT(played(heard), 0u) << alert;
        }
        // The program stands: it answers, and a Quit ends it with status 0
        // (a crash in a sound library's thread would end it by a signal).
        // The play left the document changed: its question is answered
        // Don't Save.
        EXPECT_NE(probe().sound, "");
        start_action(kId, "quit");
        if (pump_until([] { return window_titled("Korvane") || !program_running(kId); }) && window_titled("Korvane")) {
            EXPECT_TRUE(keys_until_seen(titled_target("Korvane"), [] { xtest_chord(XK_Alt_L, XK_n); },
                                        [] { return !window_titled("Korvane"); }));
        }
        int status = 0;
        const bool ended = pump_until([&] { return waitpid(pid, &status, WNOHANG) == pid; });
        if (ended) pid = 0;
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (!ended ? std::string("still running")
                : WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                      : "exit status " + std::to_string(WEXITSTATUS(status)));
        end_program();
    }
}

}  // namespace
