/*
 * Registers a static callback with the loaded library, passing the recorder's own address as
 * context. Each request comes back through that callback, which adds a box to the list the test
 * reads afterwards. Create the recorder before the code under test shows a box.
 */
#pragma once
// Records the message boxes the run-time shows through libHLX4LOG9.so: the
// library is loaded for the test's lifetime and its responder answers OK.
#include <string>
#include <vector>

#include "hlx4log9.h"
#include "platform/dynamic_library.h"

namespace hlx::test {

struct ShownBox {
    std::string title;
    std::string text;
};

class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        if (!library_.load("HLX4LOG9.DLL")) return;
        auto setResponder = library_.entry<void (*)(Hlx4Log9Responder, void*)>("HLX4LOG9_SetResponder");
        loadString_ = library_.entry<int (*)(int, char*, int)>("HLX4LOG9_LoadString");
        // The library gets this object's address, so the recorder must not move while it is
        // registered.
        if (setResponder) setResponder(&MessageBoxRecorder::respond, this);
    }
    ~MessageBoxRecorder() {
        auto setResponder = library_.entry<void (*)(Hlx4Log9Responder, void*)>("HLX4LOG9_SetResponder");
        // Members are destroyed after this body, so the callback is withdrawn while library_ still
        // exists.
        if (setResponder) setResponder(nullptr, nullptr);
    }
    const std::vector<ShownBox>& boxes() const { return boxes_; }
    std::string string(int id) const {
        char buffer[1024] = {};
        // A library that did not load and an id without text both give an empty string.
        return loadString_ && loadString_(id, buffer, sizeof buffer) > 0 ? std::string(buffer) : std::string();
    }

private:
    static int respond(void* context, const Hlx4Log9Request* request, char*, int, char*, int) {
        auto* self = static_cast<MessageBoxRecorder*>(context);
        // Requests with another dialog value are answered OK as well but not recorded.
        if (request->dialog == 0)
            self->boxes_.push_back({request->title ? request->title : "", request->text ? request->text : ""});
        return HLX4LOG9_IDOK;
    }
    platform::DynamicLibrary library_;
    int (*loadString_)(int, char*, int) = nullptr;
    std::vector<ShownBox> boxes_;
};

}  // namespace hlx::test
