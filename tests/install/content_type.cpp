// Prints the content type GLib guesses for a file from its name and its
// whole content (the install test runs it with the installed types); with
// --default-app TYPE, the id of the application that opens that type.
#include <gio/gio.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--default-app") {
        GAppInfo* app = g_app_info_get_default_for_type(argv[2], FALSE);
        std::printf("%s\n", app ? g_app_info_get_id(app) : "");
        if (app) g_object_unref(app);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_content_type FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
    gchar* type = g_content_type_guess(argv[1], reinterpret_cast<const guchar*>(data.data()), data.size(), nullptr);
    std::printf("%s\n", type);
    g_free(type);
    return 0;
}
