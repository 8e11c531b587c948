/*
 * Replaces only the password-character style hint with '*' and passes every other hint on to the
 * proxied style.
 */
#include "ui/star_password_style.h"

namespace ui {

int StarPasswordStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* return_data) const {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, return_data);
}

}  // namespace ui
