/*
 * Checks the lead sources page: what its two cards say before and after a sign-in, and how the
 * connect sheet opens and closes. The view is built before the sign-in, so the first test also
 * proves that it follows the account while it exists. The second follows the sheet's two ways out,
 * one leaving the page alone and one going to Settings.
 */
#include "WorkspaceWorld.h"

#include "support/TestMain.h"
#include "testwindow/SmoothSourcesView.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>

using namespace quorvane;
using namespace quorvane::test;

namespace {

// Hidden labels stay in the list as "(hidden)", so that there is one entry per label and positions
// still match the cards.
QStringList texts(QWidget& view, const QString& name)
{
    QStringList result;
    for (auto* label : view.findChildren<QLabel*>(name))
        result.append(label->isVisibleTo(&view) ? label->text() : QStringLiteral("(hidden)"));
    return result;
}

} // namespace

class TestSmoothSources : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cardsSayWhatIsConnected()
    {
        WorkspaceWorld world;
        SmoothSourcesView view(world.crm(), world.store, QTimeZone::utc());
        const QString hidden = u"(hidden)"_qs;
        QCOMPARE(texts(view, u"source-state"_qs), (QStringList{u"Not connected"_qs, u"Not connected"_qs}));
        QCOMPARE(texts(view, u"source-refresh"_qs), (QStringList{hidden, hidden}));

        world.signIn();
        const QString connected = u"Account connected · provider connector unavailable"_qs;
        QCOMPARE(texts(view, u"source-state"_qs), (QStringList{connected, connected}));
        const QStringList refreshes = texts(view, u"source-refresh"_qs);
        // Only the start is fixed, because the rest depends on when the refresh ran. Both cards
        // must show the same text.
        QVERIFY(refreshes[0].startsWith(u"Last account refresh "));
        QCOMPARE(refreshes[1], refreshes[0]);
    }

    void connectExplainsAndEscapeCloses()
    {
        WorkspaceWorld world;
        SmoothSourcesView view(world.crm(), world.store, QTimeZone::utc());
        view.show();
        const auto connects = view.findChildren<QAbstractButton*>(u"source-connect"_qs);
        QCOMPARE(connects.size(), 2);
        connects[1]->click();
        // The second button belongs to the leads card. connecting() holds the name of the card
        // whose sheet is open, and nothing once it is closed.
        QCOMPARE(view.connecting(), std::optional<QString>(u"New leads (Google Ads first)"_qs));
        QVERIFY(view.sheet() && view.sheet()->isVisible());
        QCOMPARE(view.sheet()->findChild<QLabel*>(u"source-sheet-title"_qs)->text(),
                 u"New leads (Google Ads first)"_qs);
        QTest::keyClick(view.sheet(), Qt::Key_Escape);
        QCOMPARE(view.connecting(), std::nullopt);
        QCOMPARE(world.store.page(), u"Tevo"_qs);

        connects[0]->click();
        // Opening a second time is awaited, as the sheet closed by Escape may still be on its way
        // out.
        QTRY_VERIFY(view.sheet());
        view.sheet()->findChild<QAbstractButton*>(u"source-open-settings"_qs)->click();
        QCOMPARE(world.store.page(), u"Settings"_qs);
        // Going to Settings clears the connecting source at once, while the sheet itself may take
        // longer to go.
        QCOMPARE(view.connecting(), std::nullopt);
        QTRY_VERIFY(!view.sheet());
    }
};

QUORVANE_TEST_MAIN(TestSmoothSources)
#include "tst_smoothsources.moc"
