#pragma once
// Where the editor's images and fonts live: the Resources folder of the bundle that holds this
// module (<bundle>/Contents/x86_64-linux/<name>.so -> <bundle>/Contents/Resources), found from the
// module's own path, never from outside input. The path is absolute and free of links, resolved
// once when the module is loaded, so that it does not depend on the host's working folder.
#include <string>

// "" when the module's path cannot be determined.
std::string BundleResourceFolder();
