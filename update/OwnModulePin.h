#pragma once
// Keeps the shared object that holds this code mapped until the process ends. A thread of ours
// that may outlive the instance that started it (the update check's worker) would otherwise run
// in unmapped code once a host unloads the module: the module is marked not to be deleted
// (RTLD_NODELETE) before such a thread starts, and the host's later dlclose leaves it in place.
// Its static objects then live on as well, which is also what "once per process" wants.

// True when the code stays mapped: it lives in the program itself, or its module is now marked.
// The first call decides; later calls return the same answer.
bool KeepOwnModuleMapped();
