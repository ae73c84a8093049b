#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace quorvane {

class CRM;
class Store;

// The basic self-test ("--smoke") and the window capture the other runs share.
class Smoke {
public:
    // Shared with the account run: whichever starts first runs, the other returns at once.
    static inline bool started = false;

    // Under "--smoke", once per process: the local quote, PDF, booking, receipt, queue, answer and
    // persistence flow over the demonstration workspace, a capture of each page and "result.txt" in
    // "desktop-qa". Never throws; true when it ran, by which time the application has been asked to quit.
    static QCoro::Task<bool> run(Store& store);

    // Under "--crm-smoke", once per process and not after the basic run: the account client against the
    // localhost mock named by "--crm-base", "--crm-email" and "--crm-password" (defaults off, a refused
    // and a real sign-in, the lists, a call with its transcript and recording, a shop customer, the
    // assistant's calls command, the negative-keyword finder, a server without the client interface, the
    // sign-out, no call ever placed), eight captures and "crm-smoke-result.txt" in "screens". Leaves no
    // keychain item of the account behind. Never throws; true when it ran.
    static QCoro::Task<bool> runCRM(Store& store, CRM& crm);

    // A page's picture, by its position in the page table from 1: "02-Leads", "08-Products-Services".
    static QString pageShotName(int position, const QString& page);

    // Sizes the first shown window to 1540 × `height`, waits 0.9 s for it to redraw and writes what it
    // shows as "<name>.png" in `dir`, replacing an earlier file. Throws RuleError "Cannot capture
    // window" when no window is shown or its picture is empty, and the write's FileError.
    static QCoro::Task<> shot(QString name, QString dir, int height);
};

} // namespace quorvane
