// Owns the X clipboard with HTML only, as a browser's copy of a page can:
// its targets are TARGETS and text/html, and a request for any other form
// (plain text included) is refused. xclip cannot stand in: it answers every
// form with its bytes. "<file>.owned" appears once the clipboard is ours;
// the program ends when another takes the clipboard or after two minutes.
//
// Usage: orbisk_html_clipboard <file with the HTML>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: orbisk_html_clipboard <file>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const std::string html = bytes.str();
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 1;
  const Window win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  const Atom clipboard = XInternAtom(dpy, "CLIPBOARD", False);
  const Atom targets = XInternAtom(dpy, "TARGETS", False);
  const Atom type = XInternAtom(dpy, "text/html", False);
  XSetSelectionOwner(dpy, clipboard, win, CurrentTime);
  XSync(dpy, False);
  if (XGetSelectionOwner(dpy, clipboard) != win) return 1;
  std::ofstream(std::string(argv[1]) + ".owned") << "owned";
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (std::chrono::steady_clock::now() < end) {
    if (XPending(dpy) == 0) {
      XFlush(dpy);
      struct timespec nap{0, 20'000'000};
      nanosleep(&nap, nullptr);
      continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == SelectionClear) break;
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& req = e.xselectionrequest;
    XSelectionEvent ev{};
    ev.type = SelectionNotify;
    ev.display = req.display;
    ev.requestor = req.requestor;
    ev.selection = req.selection;
    ev.target = req.target;
    ev.time = req.time;
    ev.property = None;
    const Atom property = req.property == None ? req.target : req.property;
    if (req.target == targets) {
      Atom list[] = {targets, type};
      XChangeProperty(dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 2);
      ev.property = property;
    } else if (req.target == type) {
      XChangeProperty(dpy, req.requestor, property, type, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(html.data()), int(html.size()));
      ev.property = property;
    }
    XSendEvent(dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&ev));
    XFlush(dpy);
  }
  XDestroyWindow(dpy, win);
  XCloseDisplay(dpy);
  return 0;
}
