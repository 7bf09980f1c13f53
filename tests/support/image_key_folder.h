#pragma once
// A temporary folder whose config.ini (absent until a test writes one) holds
// the image file key while it lives: no config.ini beside the test program
// changes what the tests save and load.
#include "devices/image_key.h"
#include "support/temp_dir.h"

class ImageKeyFolder : public TempDir {
public:
    ImageKeyFolder() { SetImageKeyConfigPath(WxFile("config.ini")); }
    ~ImageKeyFolder() { SetImageKeyConfigPath(wxString()); }
};
