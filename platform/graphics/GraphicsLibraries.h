#pragma once
// Keeps the drawing libraries loaded for the rest of the process once this module has loaded
// them. Cairo and the pixel library beneath it keep process-wide state made when they load (the
// pixel library allocates its implementations then) and caches that outlive any one editor; if a
// host's unloading of the plug-in took them along, that state would become lost memory in the
// host on every unload. Harmless when the host uses them itself. Idempotent.
void KeepGraphicsLibrariesLoaded();
