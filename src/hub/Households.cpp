#include "hub/Households.h"

#include "hub/SideBySide.h"

#include <QHash>

namespace quorvane {

namespace {

// A phone key with its hash.
struct HashedKey {
    Households::PhoneKey phone;
    size_t hash;

    explicit HashedKey(const Households::PhoneKey& key)
        : phone(key)
        , hash(qHashBits(key.data(), sizeof(key), QHashSeed::globalSeed()))
    {
    }
    bool operator==(const HashedKey& other) const { return phone == other.phone; }
    friend size_t qHash(const HashedKey& key, size_t) { return key.hash; }
};

// What the walks compare of a customer: its phone key, the first eight characters of its last visit as
// words ordered as the text, and a hash of its id. Equal words or hashes leave the texts to tell. Read
// side by side beforehand, so that the walks, one customer after another, read no text but in ties: each
// customer's texts lie apart in memory, and a walk that read them would wait on memory at every step.
struct MemberFacts {
    std::optional<HashedKey> key;
    std::array<quint64, 2> visit{};
    size_t idHash = 0;

    MemberFacts() = default;
    explicit MemberFacts(const ShopCustomer& customer)
        : idHash(qHash(customer.id))
    {
        if (const std::optional<Households::PhoneKey> phone = Households::phoneKey(customer.phone))
            key.emplace(*phone);
        const QStringView text = customer.last_visit ? QStringView(*customer.last_visit) : QStringView();
        for (qsizetype at = 0; at < std::min<qsizetype>(text.size(), 8); ++at)
            visit[size_t(at / 4)] |= quint64(text[at].unicode()) << (16 * (3 - at % 4));
    }
};

} // namespace

Households::Households(const QList<ShopCustomer>& customers)
    : m_customers(customers)
    , m_householdOf(size_t(customers.size()), -1)
    , m_sharesFirstId(size_t(customers.size()))
{
    std::vector<MemberFacts> facts(size_t(customers.size()));
    SideBySide::inBatches(customers.size(), [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            facts[size_t(i)] = MemberFacts(customers[i]);
    });
    const auto later = [&](qsizetype a, qsizetype b) {
        const MemberFacts& first = facts[size_t(a)];
        const MemberFacts& second = facts[size_t(b)];
        return first.visit != second.visit ? first.visit > second.visit : servicedLater(customers[a], customers[b]);
    };
    const auto sameId = [&](qsizetype a, qsizetype b) {
        return a == b || (facts[size_t(a)].idHash == facts[size_t(b)].idHash && customers[a].id == customers[b].id);
    };

    // Two walks find, for every household, the member serviced last and the member serviced last of
    // another id, with no list kept or sorted per household.
    QHash<HashedKey, qsizetype> byKey;
    byKey.reserve(customers.size());
    for (qsizetype i = 0; i < customers.size(); ++i) {
        const std::optional<HashedKey>& key = facts[size_t(i)].key;
        if (!key)
            continue;
        auto found = byKey.find(*key);
        if (found == byKey.end()) {
            found = byKey.insert(*key, qsizetype(m_households.size()));
            m_households.emplace_back();
        }
        m_householdOf[size_t(i)] = *found;
        Household& household = m_households[size_t(*found)];
        if (household.first < 0 || later(i, household.first))
            household.first = i;
    }
    for (qsizetype i = 0; i < customers.size(); ++i) {
        if (m_householdOf[size_t(i)] < 0)
            continue;
        Household& household = m_households[size_t(m_householdOf[size_t(i)])];
        m_sharesFirstId[size_t(i)] = sameId(i, household.first);
        if (!m_sharesFirstId[size_t(i)] && (household.firstOther < 0 || later(i, household.firstOther)))
            household.firstOther = i;
    }
}

const ShopCustomer* Households::member(qsizetype index) const
{
    if (m_householdOf[size_t(index)] < 0)
        return nullptr;
    // A customer without the first's id has the first in its household; one with it, the first of another id.
    const Household& household = m_households[size_t(m_householdOf[size_t(index)])];
    const qsizetype member = m_sharesFirstId[size_t(index)] ? household.firstOther : household.first;
    return member < 0 ? nullptr : &m_customers[member];
}

std::optional<Households::PhoneKey> Households::phoneKey(const std::optional<QString>& phone)
{
    if (!phone)
        return std::nullopt;
    PhoneKey key{};
    size_t found = 0;
    for (auto c = phone->crbegin(); c != phone->crend() && found < key.size(); ++c) {
        if (c->isNumber())
            key[key.size() - ++found] = c->unicode();
    }
    return found < key.size() ? std::nullopt : std::optional(key);
}

bool Households::servicedLater(const ShopCustomer& a, const ShopCustomer& b)
{
    const auto text = [](const ShopCustomer& member) {
        return member.last_visit ? QStringView(*member.last_visit) : QStringView();
    };
    return text(a) > text(b);
}

} // namespace quorvane
