#pragma once

#include <QWidget>

namespace quorvane {

// A read-only caption/value pair. With an empty value it stays hidden and takes no space.
class AField final : public QWidget {
    Q_OBJECT
public:
    AField(const QString& label, const QString& value, QWidget* parent = nullptr);

    void setVisible(bool visible) override;

private:
    bool m_empty;
};

} // namespace quorvane
