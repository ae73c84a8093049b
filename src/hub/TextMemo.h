#pragma once

#include <QHash>
#include <QString>

namespace quorvane {

// Texts that depend on one value, made once per value and then shared: thousands of customers share a
// day, a count or a household member, and making a text costs an allocation (and freeing it another)
// where finding it costs a hash. The key must name everything the text depends on; keys that view
// texts must outlive the memo.
template <class Key>
class TextMemo {
public:
    template <class Make>
    QString get(const Key& key, Make make)
    {
        auto found = m_texts.constFind(key);
        if (found == m_texts.cend())
            found = m_texts.insert(key, make());
        return *found;
    }

private:
    QHash<Key, QString> m_texts;
};

} // namespace quorvane
