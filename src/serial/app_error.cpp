/*
 * Keeps one process-wide error handler in a function-local static; HandleAppException passes each
 * error to it, or writes the error to standard error when none is installed or the handler itself
 * throws.
 */
#include "app_error.h"

#include <cstdio>

namespace serial {

namespace {

AppExceptionHandler& installed() {
    static AppExceptionHandler handler;
    return handler;
}

void reportToStderr(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "trx1prog: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "trx1prog: unknown error\n");
    }
}

} // namespace

AppExceptionHandler SetAppExceptionHandler(AppExceptionHandler handler) {
    // The old handler is moved out before the new one is moved in, so the caller gets it back
    // whole.
    AppExceptionHandler previous = std::move(installed());
    installed() = std::move(handler);
    return previous;
}

void HandleAppException(std::exception_ptr error) noexcept {
    // Copy first: the handler may install another one while it runs.
    const AppExceptionHandler handler = installed();
    if (!handler) {
        reportToStderr(error);
        return;
    }
    try {
        handler(error);
    } catch (...) {
        reportToStderr(std::current_exception());
    }
}

} // namespace serial
