// Prints the content type GIO gives a file, as a file manager or `gio info`
// asks for it (from its name and the first bytes GIO reads), with the
// installed types; with --default-app TYPE, the id of the application that
// opens that type; with --icon TYPE, the icon names of the type.
#include <gio/gio.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--default-app") {
        GAppInfo* app = g_app_info_get_default_for_type(argv[2], FALSE);
        std::printf("%s\n", app ? g_app_info_get_id(app) : "");
        if (app) g_object_unref(app);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--icon") {
        GIcon* icon = g_content_type_get_icon(argv[2]);
        gchar* names = g_icon_to_string(icon);
        std::printf("%s\n", names);
        g_free(names);
        g_object_unref(icon);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: korvane_content_type FILE\n");
        return 2;
    }
    GFile* file = g_file_new_for_path(argv[1]);
    GError* error = nullptr;
    GFileInfo* info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE, G_FILE_QUERY_INFO_NONE, nullptr,
                                        &error);
    g_object_unref(file);
    if (!info) {
        std::fprintf(stderr, "%s\n", error->message);
        g_error_free(error);
        return 1;
    }
    std::printf("%s\n", g_file_info_get_content_type(info));
    g_object_unref(info);
    return 0;
}
