#include "platform/display_probe.h"

#include <dlfcn.h>

#include <cstdarg>
#include <memory>

namespace platform {

namespace {

// A library opened for one question and closed again.
class Library {
  public:
    explicit Library(const char* name) : handle_(dlopen(name, RTLD_LAZY | RTLD_LOCAL)) {}
    ~Library() {
        if (handle_ != nullptr)
            dlclose(handle_);
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    template <class Function> Function* find(const char* symbol) const {
        return handle_ == nullptr ? nullptr : reinterpret_cast<Function*>(dlsym(handle_, symbol));
    }

  private:
    void* handle_;
};

const char* orNull(const std::string& name) {
    return name.empty() ? nullptr : name.c_str();
}

// The library's complaints (no XDG_RUNTIME_DIR, say) are not ours to print: the caller
// reports the failure in its own words.
void keepQuiet(const char*, va_list) {}

// An X connection that answered, with its library, until the toolkit has one of its own.
struct KeptConnection {
    std::unique_ptr<Library> library;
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
    auto xcb = std::make_unique<Library>("libxcb.so.1");
    auto* connect = xcb->find<void*(const char*, int*)>("xcb_connect");
    auto* hasError = xcb->find<int(void*)>("xcb_connection_has_error");
    auto* disconnect = xcb->find<void(void*)>("xcb_disconnect");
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
    releaseDisplayProbes();
    kept.reset(new KeptConnection{std::move(xcb), connection, disconnect});
    return true;
}

void releaseDisplayProbes() {
    kept.reset();
}

bool waylandDisplayAnswers(const std::string& name) {
    const Library wayland("libwayland-client.so.0");
    auto* connect = wayland.find<void*(const char*)>("wl_display_connect");
    auto* disconnect = wayland.find<void(void*)>("wl_display_disconnect");
    using Logger = void(const char*, va_list);
    auto* setLogger = wayland.find<void(Logger*)>("wl_log_set_handler_client");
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
