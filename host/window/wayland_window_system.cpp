// The Wayland window system: libwayland-client loaded once by name (as SDL itself loads it,
// so the program needs no link to it), the outputs' scale factor, the connection's
// descriptor and the loss of the compositor. Nothing else in the library includes a header
// of Wayland.
//
// A compositor scales a window by its output's scale factor: a window of 379 x 254
// coordinates on an output of scale 2 shows a buffer of 758 x 508 pixels. Forms are read at
// 96 pixels per inch times that factor, so a form on an output of scale 2 draws as at 192
// pixels per inch on X11, and its windows are made that many times smaller in coordinates
// with a buffer of one form pixel per screen pixel. The compositor alone places windows.

#include "host/window/window_system.h"
// After the library's headers: SDL_syswm.h brings Xlib's macros (KeyPress, None, Bool),
// which would rename names there.
#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
#include <wayland-client-core.h>
#endif

namespace host {

#if defined(SDL_VIDEO_DRIVER_WAYLAND)
namespace {

// The functions and interfaces of libwayland-client this file uses; each null when it
// cannot be had.
struct TWaylandLibrary {
  wl_display* (*DisplayConnect)(const char*) = nullptr;
  void (*DisplayDisconnect)(wl_display*) = nullptr;
  int (*DisplayRoundtrip)(wl_display*) = nullptr;
  int (*DisplayGetFd)(wl_display*) = nullptr;
  int (*DisplayGetError)(wl_display*) = nullptr;
  wl_proxy* (*ProxyMarshalFlags)(wl_proxy*, std::uint32_t, const wl_interface*, std::uint32_t, std::uint32_t,
                                 ...) = nullptr;
  int (*ProxyAddListener)(wl_proxy*, void (**)(void), void*) = nullptr;
  std::uint32_t (*ProxyGetVersion)(wl_proxy*) = nullptr;
  void (*ProxyDestroy)(wl_proxy*) = nullptr;
  const wl_interface* RegistryInterface = nullptr;
  const wl_interface* OutputInterface = nullptr;

  bool Complete() const {
    return DisplayConnect && DisplayDisconnect && DisplayRoundtrip && ProxyMarshalFlags && ProxyAddListener &&
           ProxyGetVersion && ProxyDestroy && RegistryInterface && OutputInterface;
  }

  // Loaded on first use and kept for the process's life.
  static const TWaylandLibrary& Get() {
    static const TWaylandLibrary library = [] {
      TWaylandLibrary l;
      void* wayland = LoadWindowSystemLibrary("libwayland-client.so.0");
      auto load = [wayland](auto& symbol, const char* name) { LoadWindowSystemSymbol(wayland, symbol, name); };
      load(l.DisplayConnect, "wl_display_connect");
      load(l.DisplayDisconnect, "wl_display_disconnect");
      load(l.DisplayRoundtrip, "wl_display_roundtrip");
      load(l.DisplayGetFd, "wl_display_get_fd");
      load(l.DisplayGetError, "wl_display_get_error");
      load(l.ProxyMarshalFlags, "wl_proxy_marshal_flags");
      load(l.ProxyAddListener, "wl_proxy_add_listener");
      load(l.ProxyGetVersion, "wl_proxy_get_version");
      load(l.ProxyDestroy, "wl_proxy_destroy");
      load(l.RegistryInterface, "wl_registry_interface");
      load(l.OutputInterface, "wl_output_interface");
      return l;
    }();
    return library;
  }
};

// Request and event numbers of the core protocol (wayland.xml).
constexpr std::uint32_t kDisplayGetRegistry = 1;
constexpr std::uint32_t kRegistryBind = 0;
// wl_output's scale event came with version 2.
constexpr std::uint32_t kOutputScaleVersion = 2;

// What the outputs said, while they are asked.
struct TOutputQuery {
  const TWaylandLibrary* Library;
  wl_proxy* Registry;
  std::vector<wl_proxy*> Outputs;
  int LargestScale = 1;
};

// The listeners, as the protocol's event order has them.
struct TRegistryListener {
  void (*Global)(void*, wl_proxy*, std::uint32_t, const char*, std::uint32_t);
  void (*GlobalRemove)(void*, wl_proxy*, std::uint32_t);
};
struct TOutputListener {
  void (*Geometry)(void*, wl_proxy*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*,
                   const char*, std::int32_t);
  void (*Mode)(void*, wl_proxy*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t);
  void (*Done)(void*, wl_proxy*);
  void (*Scale)(void*, wl_proxy*, std::int32_t);
};

const TOutputListener kOutputListener{
    [](void*, wl_proxy*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const char*, const char*,
       std::int32_t) {},
    [](void*, wl_proxy*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](void*, wl_proxy*) {},
    [](void* data, wl_proxy*, std::int32_t factor) {
      auto* query = static_cast<TOutputQuery*>(data);
      query->LargestScale = std::max(query->LargestScale, static_cast<int>(factor));
    },
};

const TRegistryListener kRegistryListener{
    [](void* data, wl_proxy* registry, std::uint32_t name, const char* interface, std::uint32_t version) {
      auto* query = static_cast<TOutputQuery*>(data);
      const TWaylandLibrary& w = *query->Library;
      if (std::string(interface) != w.OutputInterface->name || version < kOutputScaleVersion) return;
      wl_proxy* output = w.ProxyMarshalFlags(registry, kRegistryBind, w.OutputInterface, kOutputScaleVersion, 0, name,
                                             w.OutputInterface->name, kOutputScaleVersion, nullptr);
      if (!output) return;
      w.ProxyAddListener(output, reinterpret_cast<void (**)(void)>(const_cast<TOutputListener*>(&kOutputListener)),
                         query);
      query->Outputs.push_back(output);
    },
    [](void*, wl_proxy*, std::uint32_t) {},
};

// The largest scale factor of the compositor's outputs, asked over a connection of its
// own (SDL's is not reachable before a window exists); 1 when it cannot be asked. A form
// drawn for the largest factor is sharp everywhere and scaled down where the factor is
// smaller.
int LargestOutputScale() {
  const TWaylandLibrary& w = TWaylandLibrary::Get();
  if (!w.Complete()) return 1;
  wl_display* display = w.DisplayConnect(nullptr);
  if (!display) return 1;
  auto* displayProxy = reinterpret_cast<wl_proxy*>(display);
  TOutputQuery query{&w, nullptr, {}, 1};
  query.Registry = w.ProxyMarshalFlags(displayProxy, kDisplayGetRegistry, w.RegistryInterface,
                                       w.ProxyGetVersion(displayProxy), 0, nullptr);
  if (query.Registry) {
    w.ProxyAddListener(query.Registry,
                       reinterpret_cast<void (**)(void)>(const_cast<TRegistryListener*>(&kRegistryListener)), &query);
    // The first round trip brings the globals, the second the outputs' events.
    if (w.DisplayRoundtrip(display) >= 0) w.DisplayRoundtrip(display);
    for (wl_proxy* output : query.Outputs) w.ProxyDestroy(output);
    w.ProxyDestroy(query.Registry);
  }
  w.DisplayDisconnect(display);
  return std::clamp(query.LargestScale, 1, 5);
}

wl_display* DisplayOf(SDL_Window* window) {
  if (!window) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return nullptr;
  return info.info.wl.display;
}

class TWaylandWindowSystem final : public TWindowSystem {
 public:
  TWaylandWindowSystem() : FScale(LargestOutputScale()) {}

  int ScreenPixelsPerInch() override { return kDefaultPixelsPerInch * FScale; }
  int WindowScale() const override { return FScale; }
  bool PlacesWindows() const override { return false; }
  std::uint32_t WindowFlags() const override { return SDL_WINDOW_ALLOW_HIGHDPI; }
  bool PresentsThroughRenderer() const override { return true; }

  int ConnectionDescriptor(SDL_Window* window) override {
    const TWaylandLibrary& w = TWaylandLibrary::Get();
    wl_display* display = DisplayOf(window);
    return display && w.DisplayGetFd ? w.DisplayGetFd(display) : -1;
  }

  // SDL turns a connection that failed into one quit request; the connection then holds
  // the error for good.
  void CheckConnection(SDL_Window* window) override {
    const TWaylandLibrary& w = TWaylandLibrary::Get();
    wl_display* display = DisplayOf(window);
    if (!display || !w.DisplayGetError || w.DisplayGetError(display) == 0) return;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    LostWindowSystem(std::string("lost the connection to the window system (Wayland display ") +
                     (name && *name ? name : "wayland-0") + ")");
  }

 private:
  int FScale;
};

}  // namespace

std::unique_ptr<TWindowSystem> MakeWaylandWindowSystem() { return std::make_unique<TWaylandWindowSystem>(); }

#else  // SDL without Wayland

std::unique_ptr<TWindowSystem> MakeWaylandWindowSystem() { return nullptr; }

#endif

}  // namespace host
