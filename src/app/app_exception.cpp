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
