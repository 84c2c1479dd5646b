/*
 * Keeps each Tcl callback's C++ state in a slot whose raw address Tcl holds as client data:
 * command slots are shared so a running command can keep its own alive, timer slots sit in a map
 * by id and trace slots in a vector. The static procs turn Tcl's calls back into the stored
 * functions, each run through guarded so no exception reaches Tcl.
 */
#include "ui/tk/owner.hpp"

#include "ui/tk/post.hpp"
#include "ui/tk/var.hpp"

#include <atomic>

namespace kelvora::ui::tk {

// Shared ownership lets command_proc hold the slot through a call that destroys the Owner.
struct Owner::CommandSlot : std::enable_shared_from_this<Owner::CommandSlot> {
    CommandFn fn;
    std::string name;
    Tcl_Command token = nullptr;   // null once Tcl has deleted the command
};

struct Owner::TimerSlot {
    Owner* owner;
    TimerId id;
    Tcl_TimerToken token = nullptr;
    std::function<void()> fn;
};

struct Owner::TraceSlot {
    std::string var_name;
    std::function<void()> fn;
};

namespace {
// One counter for the whole process, so command names never repeat; the third command made is
// ::kelvora_cmd3.
std::atomic<std::uint64_t> next_command{1};
// Untracing must use the same flags as tracing, or Tcl does not find the trace.
constexpr int TRACE_FLAGS = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES;
}  // namespace

Owner::Owner(Interp& interp) : interp_(interp), interp_alive_(interp.alive_token()) {}

Owner::~Owner() {
    // Timer handlers belong to the thread, not the interpreter, so they are cancelled even after
    // it is gone.
    for (auto& [id, slot] : timers_) Tcl_DeleteTimerHandler(slot->token);
    timers_.clear();
    if (!interp_alive_ || !*interp_alive_) return;   // the interpreter took its commands and traces along
    for (auto& slot : traces_) {
        Tcl_UntraceVar2(interp_.raw(), slot->var_name.c_str(), nullptr, TRACE_FLAGS, &Owner::trace_proc,
                        slot.get());
    }
    for (auto& slot : commands_) {
        if (slot->token) Tcl_DeleteCommandFromToken(interp_.raw(), slot->token);
    }
}

std::string Owner::add_command(CommandFn fn) {
    auto slot = std::make_shared<CommandSlot>();
    slot->fn = std::move(fn);
    slot->name = "::kelvora_cmd" + std::to_string(next_command++);
    slot->token = Tcl_CreateObjCommand(interp_.raw(), slot->name.c_str(), &Owner::command_proc, slot.get(),
                                       &Owner::command_deleted);
    commands_.push_back(slot);
    return slot->name;
}

int Owner::command_proc(void* data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    // Keep the slot alive through the call: the callback may destroy the Owner (a button that closes
    // its dialog), which deletes this very command.
    auto slot = static_cast<CommandSlot*>(data)->shared_from_this();
    Args args;
    args.reserve(static_cast<std::size_t>(objc > 1 ? objc - 1 : 0));
    for (int i = 1; i < objc; ++i) {
        int len = 0;
        const char* s = Tcl_GetStringFromObj(objv[i], &len);
        args.emplace_back(s, static_cast<std::size_t>(len));
    }
    std::string result;
    CommandFn fn = slot->fn;   // a copy: the slot's own may go with the Owner during the call
    guarded(slot->name, [&] { result = fn(args); });
    Tcl_SetObjResult(interp, Tcl_NewStringObj(result.data(), static_cast<int>(result.size())));
    // Always TCL_OK: when fn threw, the error was reported and the result is empty.
    return TCL_OK;
}

void Owner::command_deleted(void* data) { static_cast<CommandSlot*>(data)->token = nullptr; }

Owner::TimerId Owner::after(int ms, std::function<void()> fn) {
    auto slot = std::make_unique<TimerSlot>();
    slot->owner = this;
    slot->id = next_timer_++;
    slot->fn = std::move(fn);
    // Negative delays are clamped to 0; ids count up from 1 per Owner.
    slot->token = Tcl_CreateTimerHandler(ms < 0 ? 0 : ms, &Owner::timer_proc, slot.get());
    TimerId id = slot->id;
    timers_.emplace(id, std::move(slot));
    return id;
}

void Owner::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Tcl_DeleteTimerHandler(it->second->token);
    timers_.erase(it);
}

void Owner::timer_proc(void* data) {
    auto* slot = static_cast<TimerSlot*>(data);
    Owner* owner = slot->owner;
    // Take the function and forget the slot before calling, so the callback may freely cancel,
    // add timers or destroy the Owner.
    std::function<void()> fn = std::move(slot->fn);
    // This destroys the slot; only the local copies are used afterwards.
    owner->timers_.erase(slot->id);
    guarded("timer", fn);
}

void Owner::on_write(const Var& var, std::function<void()> fn) {
    auto slot = std::make_unique<TraceSlot>();
    slot->var_name = var.name();
    slot->fn = std::move(fn);
    // The unique_ptr keeps the slot's address fixed for Tcl; if tracing fails, the throw frees it.
    if (Tcl_TraceVar2(interp_.raw(), slot->var_name.c_str(), nullptr, TRACE_FLAGS, &Owner::trace_proc,
                      slot.get()) != TCL_OK) {
        throw TclError("cannot trace " + slot->var_name, {});
    }
    traces_.push_back(std::move(slot));
}

char* Owner::trace_proc(void* data, Tcl_Interp*, const char*, const char*, int) {
    auto* slot = static_cast<TraceSlot*>(data);
    guarded("trace of " + slot->var_name, slot->fn);
    // A null return lets the write go ahead without error.
    return nullptr;
}

bool Poster::post(std::function<void()> fn) const {
    return tk::post([alive = alive_, fn = std::move(fn)] {
        // alive is weak; once the Owner is destroyed the lock fails and fn is dropped without
        // running.
        if (alive.lock()) fn();
    });
}

}  // namespace kelvora::ui::tk
