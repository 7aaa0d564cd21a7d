// Operating-system services that some commands need and that the platform layer
// provides (the launcher, windows, printing…). Each is an interface so tests can put a
// fake in its place; a service that is absent is a null pointer.
#pragma once

namespace qn {

class Launcher;
class Autostart;
class WindowHost;

struct Services {
    Launcher* launcher = nullptr;    // default handlers and detached programs
    Autostart* autostart = nullptr;  // start at sign-in
    WindowHost* windows = nullptr;   // the desktop app's windows (absent in browser and invoke mode)
    // Further platform services are added here as their commands are built.
};

}  // namespace qn
