/*
 * Defines the one application record, zeroed before any event is handled.
 */
#include "engine/app_infos.h"

AppInfos gAppInfos = {};
