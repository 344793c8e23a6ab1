// Modules named as the video module that the program must refuse: one built for another version of the
// interface (its codecs would be read with the wrong layout) and one that lacks the entry altogether.
#include "platform/video/VideoCodecs.h"

#if defined(FOREIGN_MODULE_foreign_version)
extern "C" __attribute__((visibility("default"))) const pf::VideoModuleEntry* brimvex_video_module(void) {
    // No codecs an older program could use: touching them would be the fault the version check prevents.
    static const pf::VideoModuleEntry entry{pf::VIDEO_MODULE_INTERFACE + 1, nullptr};
    return &entry;
}
#elif defined(FOREIGN_MODULE_no_entry)
extern "C" __attribute__((visibility("default"))) int brimvex_something_else(void) {
    return 1;
}
#endif
