#include "ui/gtk/gtk_program_messages.h"

#include <gio/gdesktopappinfo.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <span>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app_infos.h"
#include "platform/string_list.h"
#include "ui/gtk/gtk_outside_requests.h"
#include "ui/gtk/gtk_screens.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/program_messages.h"

namespace {

struct ProgramId {
    OSType signature;
    const char* applicationId;
    const char* executable;
};
constexpr ProgramId kPrograms[] = {
    {fourcc("Reru"), "org.korvane.Korvane", "korvane"},
    {fourcc("Zrpr"), "org.korvane.KorvaneBrowser", "korvane-browser"},
};

const ProgramId* find_program(OSType signature) {
    for (const ProgramId& p : kPrograms)
        if (p.signature == signature) return &p;
    return nullptr;
}

// The bus name of a program: ours from the table, the outside ones from the
// resource that names them (empty: not installed).
std::string bus_name(OSType signature) {
    if (const ProgramId* p = find_program(signature)) return p->applicationId;
    const std::string folder =
        gAppInfos.resourcesFolder.path.empty() ? std::string(resources_folder()) : gAppInfos.resourcesFolder.path;
    gchar* text = nullptr;
    gsize length = 0;
    const std::string path = folder + "/" + kOutsideProgramsResource;
    if (!g_file_get_contents(path.c_str(), &text, &length, nullptr)) return {};
    std::string name = outside_program_bus_name(std::string(text, length), signature);
    g_free(text);
    return name;
}

std::string object_path(const std::string& id) {
    std::string path = "/" + std::string(id);
    for (char& c : path) {
        if (c == '.') c = '/';
        else if (c == '-') c = '_';
    }
    return path;
}

// The bytes of an "ay" parameter as they came, not copied (empty for any
// other parameter).
std::span<const uint8_t> bytes_of(GVariant* parameter) {
    if (!parameter || !g_variant_is_of_type(parameter, G_VARIANT_TYPE_BYTESTRING)) return {};
    gsize n = 0;
    const auto* p = static_cast<const uint8_t*>(g_variant_get_fixed_array(parameter, &n, 1));
    return {p, n};
}

// Each block is measured against what its kind can hold before a byte of
// it is copied or kept: the session bus lets a sender put a gigabyte in one.
void on_opcd(GSimpleAction*, GVariant* parameter, gpointer) {
    const std::span<const uint8_t> sent = bytes_of(parameter);
    // The quit message is a Quit, however it came.
    const LoopRequest kind = loop_request_of_command(opcode_block_command(sent));
    if (ui_gtk_refuses_outside_request(kind, true, sent.size())) return;
    std::vector<uint8_t> block(sent.begin(), sent.end());
    std::vector<OutsideRequest> message;
    message.push_back({{}, block.size(), [block = std::move(block)] { HandleOpcodeBlock(block); }});
    ui_gtk_take_bus_requests(kind, true, std::move(message));
}
void on_opcf(GSimpleAction*, GVariant* parameter, gpointer) {
    const std::span<const uint8_t> sent = bytes_of(parameter);
    if (ui_gtk_refuses_outside_request(LoopRequest::kOpenFile, true, sent.size())) return;
    // A file handed over by a companion program: the same one twice opens
    // once, as when it is handed over by its path.
    std::vector<uint8_t> block(sent.begin(), sent.end());
    std::vector<OutsideRequest> file;
    file.push_back({opcode_file_block_path(block), block.size(), [block = std::move(block)] { HandleOpcodeFileBlock(block); }});
    ui_gtk_take_bus_requests(LoopRequest::kOpenFile, true, std::move(file));
}

void on_open(GApplication*, GFile** files, gint count, const gchar*, gpointer) {
    // Each file is a request of its own (the same file handed over again
    // while it waits or opens is that one); those that are missing are
    // said together once the requests have run. The call is answered
    // before any of them opens.
    std::vector<OutsideRequest> opens;
    for (gint i = 0; i < count; ++i) {
        // Only local files can be opened; others are skipped like missing
        // ones. A name longer than a path is refused before it is kept.
        const char* path = g_file_peek_path(files[i]);
        if (!path) continue;
        const size_t bytes = std::strlen(path);
        if (ui_gtk_refuses_outside_request(LoopRequest::kOpenFile, false, bytes)) continue;
        opens.push_back({path, bytes, [path = std::string(path)] {
                             if (!OpenDocumentPath(path)) ui_gtk_say_file_not_opened(path);
                         }});
    }
    ui_gtk_take_bus_requests(LoopRequest::kOpenFile, false, std::move(opens));
}

GDBusConnection* session_bus() { return g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr); }

bool name_has_owner(GDBusConnection* bus, const char* id) {
    GVariant* answer = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                   "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", id),
                                                   G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (!answer) return false;
    gboolean owned = FALSE;
    g_variant_get(answer, "(b)", &owned);
    g_variant_unref(answer);
    return owned;
}

// Calls a method of org.freedesktop.Application without waiting or starting anyone.
void call_application(GDBusConnection* bus, const char* id, const char* method, GVariant* parameters) {
    g_dbus_connection_call(bus, id, object_path(id).c_str(), "org.freedesktop.Application", method, parameters,
                           nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
    g_dbus_connection_flush_sync(bus, nullptr, nullptr);
}

int send_block(OSType signature, const char* action, const std::vector<uint8_t>& block) {
    const std::string id = bus_name(signature);
    GDBusConnection* bus = id.empty() ? nullptr : session_bus();
    if (!bus) return kErrNoProgram;
    int result = kErrNoProgram;
    if (name_has_owner(bus, id.c_str())) {
        GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, block.data(), block.size(), 1);
        GVariantBuilder args;
        g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&args, "v", bytes);
        call_application(bus, id.c_str(), "ActivateAction", g_variant_new("(sava{sv})", action, &args, nullptr));
        result = 0;
    }
    g_object_unref(bus);
    return result;
}

class BusLauncher final : public ProgramLauncher {
public:
    bool present(OSType signature) override {
        const std::string id = bus_name(signature);
        GDBusConnection* bus = id.empty() ? nullptr : session_bus();
        if (!bus) return false;
        const bool running = name_has_owner(bus, id.c_str());
        if (running) call_application(bus, id.c_str(), "Activate", g_variant_new("(a{sv})", nullptr));
        g_object_unref(bus);
        return running;
    }
    int launch(OSType signature, const std::string& path) override {
        const ProgramId* program = find_program(signature);
        if (!program) return kErrNoProgram;
        // The program beside ours first, then the installed one.
        const std::filesystem::path beside =
            std::filesystem::path(gAppInfos.applicationFolder.path) / program->executable;
        if (!gAppInfos.applicationFolder.path.empty() && access(beside.c_str(), X_OK) == 0) {
            const std::string exe = beside.string();
            const char* argv[] = {exe.c_str(), path.c_str(), nullptr};
            GAppLaunchContext* context = ui_gtk_launch_context();
            gchar** envp = g_app_launch_context_get_environment(context);
            const bool ok = g_spawn_async(nullptr, const_cast<char**>(argv), envp, G_SPAWN_DEFAULT, nullptr, nullptr,
                                          nullptr, nullptr);
            g_strfreev(envp);
            g_object_unref(context);
            return ok ? 0 : kErrLaunchFailed;
        }
        const std::string desktop = std::string(program->applicationId) + ".desktop";
        GDesktopAppInfo* info = g_desktop_app_info_new(desktop.c_str());
        if (!info) return kErrNoProgram;
        GFile* file = g_file_new_for_path(path.c_str());
        GList* files = g_list_append(nullptr, file);
        GAppLaunchContext* context = ui_gtk_launch_context();
        const bool ok = g_app_info_launch(G_APP_INFO(info), files, context, nullptr);
        g_object_unref(context);
        g_list_free(files);
        g_object_unref(file);
        g_object_unref(info);
        return ok ? 0 : kErrLaunchFailed;
    }
    int open_default(const std::string& path) override {
        gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
        if (!uri) return kErrNoProgram;
        GAppLaunchContext* context = ui_gtk_launch_context();
        const bool ok = g_app_info_launch_default_for_uri(uri, context, nullptr);
        g_object_unref(context);
        g_free(uri);
        return ok ? 0 : kErrNoProgram;
    }
    int send_file(OSType signature, const std::vector<uint8_t>& block) override {
        return send_block(signature, "opcf", block);
    }
    // Ours always; an outside program only when the resource names its bus.
    bool installed(OSType signature) override { return !bus_name(signature).empty(); }
};

BusLauncher gBusLauncher;

}  // namespace

const char* program_application_id(OSType signature) {
    const ProgramId* p = find_program(signature);
    return p ? p->applicationId : nullptr;
}

const char* program_executable_name(OSType signature) {
    const ProgramId* p = find_program(signature);
    return p ? p->executable : nullptr;
}

void ui_gtk_install_messages(GtkApplication* app) {
    const struct {
        const char* name;
        void (*activate)(GSimpleAction*, GVariant*, gpointer);
    } actions[] = {{"opcd", on_opcd}, {"opcf", on_opcf}};
    for (const auto& a : actions) {
        GSimpleAction* action = g_simple_action_new(a.name, G_VARIANT_TYPE_BYTESTRING);
        g_signal_connect(action, "activate", G_CALLBACK(a.activate), nullptr);
        g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(action));
        g_object_unref(action);
    }
    g_signal_connect(app, "open", G_CALLBACK(on_open), nullptr);
    SetProgramLauncher(&gBusLauncher);
    gScreenDepthHook = gtk_screen_visual_depth;
}

int SendAppOpcode(const void* data, long size, OSType signature) {
    if (!data || size < 4) return kErrEventNotHandled;
    return send_block(signature, "opcd", encode_opcode_block(data, size_t(size)));
}
