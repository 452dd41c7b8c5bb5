// The desktop's list of recent files (GtkRecentManager), fed with every file
// the program records as recent, so that it shows under "Recent" in file
// dialogs. The program's own list never reads it back.
#pragma once

#include <gtk/gtk.h>

#include "platform/recent_files.h"

class GtkRecentSink : public RecentSink {
public:
    // The default manager when none is given.
    explicit GtkRecentSink(GtkRecentManager* manager = nullptr);
    void add(const std::string& path, const std::string& mimeType) override;
    void remove(const std::string& path) override;

private:
    GtkRecentManager* manager_;
};
