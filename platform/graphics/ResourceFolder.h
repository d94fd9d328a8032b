#pragma once
// Where the editor's images and fonts live: the Resources folder of the bundle that holds this
// module (<bundle>/Contents/x86_64-linux/<name>.so -> <bundle>/Contents/Resources), found from the
// module's own path, never from outside input.
#include <string>

// "" when the module's path cannot be determined.
std::string BundleResourceFolder();
