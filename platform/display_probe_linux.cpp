#include "platform/display_probe_linux.h"

#include <dlfcn.h>

#include <cstdarg>
#include <memory>

namespace platform {

namespace {

// A library opened for one question and closed again.
struct CloseLibrary {
    void operator()(void* handle) const { dlclose(handle); }
};
using Library = std::unique_ptr<void, CloseLibrary>;

Library openLibrary(const char* name) {
    return Library(dlopen(name, RTLD_LAZY | RTLD_LOCAL));
}

// Nothing from a library that did not open: a null handle would search the whole program.
template <class Function> Function* lookUp(const Library& library, const char* symbol) {
    return library ? reinterpret_cast<Function*>(dlsym(library.get(), symbol)) : nullptr;
}

const char* orNull(const std::string& name) {
    return name.empty() ? nullptr : name.c_str();
}

// The library's complaints (no XDG_RUNTIME_DIR, say) are not ours to print: the caller
// reports the failure in its own words.
void keepQuiet(const char*, va_list) {}

// An X connection that answered, with its library, until the toolkit has one of its own.
struct KeptConnection {
    Library library;
    void* connection = nullptr;
    void (*disconnect)(void*) = nullptr;

    ~KeptConnection() {
        if (connection != nullptr)
            disconnect(connection);
    }
};

std::unique_ptr<KeptConnection> kept;

} // namespace

bool x11DisplayAnswers(const std::string& name) {
    Library xcb = openLibrary("libxcb.so.1");
    auto* connect = lookUp<void*(const char*, int*)>(xcb, "xcb_connect");
    auto* hasError = lookUp<int(void*)>(xcb, "xcb_connection_has_error");
    auto* disconnect = lookUp<void(void*)>(xcb, "xcb_disconnect");
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr)
        return false;
    void* connection = connect(orNull(name), nullptr);
    if (connection == nullptr)
        return false;
    if (hasError(connection) != 0) {
        // A failed connection is an object too, and is freed the same way.
        disconnect(connection);
        return false;
    }
    // One kept at a time; a display asked about again replaces the last one.
    kept.reset(new KeptConnection{std::move(xcb), connection, disconnect});
    return true;
}

void releaseDisplayProbes() {
    kept.reset();
}

bool waylandDisplayAnswers(const std::string& name) {
    const Library wayland = openLibrary("libwayland-client.so.0");
    auto* connect = lookUp<void*(const char*)>(wayland, "wl_display_connect");
    auto* disconnect = lookUp<void(void*)>(wayland, "wl_display_disconnect");
    using Logger = void(const char*, va_list);
    auto* setLogger = lookUp<void(Logger*)>(wayland, "wl_log_set_handler_client");
    if (connect == nullptr || disconnect == nullptr)
        return false;
    // Set anew whenever the library is loaded again: closing it here lets the toolkit start
    // with the library's own logger.
    if (setLogger != nullptr)
        setLogger(keepQuiet);
    void* display = connect(orNull(name));
    if (display == nullptr)
        return false;
    disconnect(display);
    return true;
}

} // namespace platform
