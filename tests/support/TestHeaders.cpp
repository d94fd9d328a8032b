// Compiles the precompiled test-framework headers that every test program reuses; no tests.
