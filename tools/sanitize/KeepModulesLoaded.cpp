// Linked into the sanitizer lane's programs only. The GL driver unloads its modules when its last
// context goes, and the leak checker then reports what they kept without a library name to suppress
// them by. Keeping every module loaded until the process ends lets those reports carry their names.
extern "C" int dlclose(void*) { return 0; }
