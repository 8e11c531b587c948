#pragma once

#include <QProxyStyle>

namespace ui {

// The application's style, except that a password entry shows "*" for every character.
class StarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* return_data = nullptr) const override;
};

}  // namespace ui
