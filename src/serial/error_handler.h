// How an error that escapes an event handler leaves the component that raised the event. Qt cannot
// carry an exception through its event loop, so each place where the event loop calls into the
// program (serial events, timers, widget signals) runs the handler through Guarded, which hands
// whatever escapes to the error handler its owner gave it: in the program, the application's own
// (app/app_exception.h, where the error idiom is written down).
#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <utility>

namespace serial {

using ErrorHandler = std::function<void(std::exception_ptr)>;

// Writes the error to standard error: the last resort of a part that was given no handler.
inline void ReportToStandardError(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trx1prog: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "trx1prog: unknown error\n");
    }
}

// Runs `f`; an error that escapes it goes to `handler`. A handler that itself throws is not entered
// again: that error goes to standard error.
template <class F> void Guarded(const ErrorHandler& handler, F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        if (!handler) {
            ReportToStandardError(error);
            return;
        }
        try {
            handler(error);
        } catch (...) {
            ReportToStandardError(std::current_exception());
        }
    }
}

} // namespace serial
