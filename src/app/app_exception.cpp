#include "app_exception.h"

#include "pdu/numbers.h"
#include "phone/phone_link.h"

#include <new>

namespace app {

namespace {

QString utf8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

QString ErrorMessage(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const phone::LinkClosed&) {
        return {};
    } catch (const serial::EVaCommError& e) {
        // The serial component's own text, and beneath it what the operator can do about a port that
        // could not be opened.
        QString message = QString::fromStdString(e.what());
        const char* advice = nullptr;
        switch (e.failure()) {
        case serial::OpenFailure::None:
            break;
        case serial::OpenFailure::NoDevice:
            advice = phone::texts::kNoDevice;
            break;
        case serial::OpenFailure::NoPermission:
            advice = phone::texts::kNoPermission;
            break;
        case serial::OpenFailure::InUse:
            advice = phone::texts::kInUse;
            break;
        }
        if (advice != nullptr) message += u'\n' + utf8(advice);
        return message;
    } catch (const pdu::ConversionError& e) {
        // The conversion's own text is the English one of the number helpers.
        return utf8("Nieprawidłowa liczba: \"") + QString::fromStdString(e.offending()) + u'"';
    } catch (const std::bad_alloc&) {
        return utf8("Brak pamięci");
    } catch (const std::exception& e) {
        // The texts of this program's errors are the operator's already.
        return QString::fromUtf8(e.what());
    } catch (...) {
        return utf8("Nieznany błąd programu");
    }
}

} // namespace app
