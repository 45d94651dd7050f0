#pragma once
// What GUI unit tests share: the run time with real (offscreen) objects, a
// Ui that keeps the error reports, and settings kept in a temporary home.
#include "recordingui.h"

#include "core/runtime.h"
#include "objects/hooks.h"
#include "startup/host.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

class ObjectSession {
protected:
    // From initTestCase: the user's settings stay out of the runs.
    void startSession()
    {
        qputenv("XDG_CONFIG_HOME", m_home.path().toUtf8());
        zem::rt().ui = &m_ui;
        zem::rt().objects = &m_hooks;
        m_host = std::make_unique<zem::Host>();
    }
    // From cleanup: every object goes, and a stop does not reach the next test.
    void endTest()
    {
        m_hooks.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        zem::rt().stopFlag = false;
    }
    void run(const QString &text) { m_host->run(text, 0, QString(), false); }
    QString value(const QString &text) { return m_host->evaluateText(text); }
    // Whether error [number] was reported.
    bool reported(int number) const
    {
        const QString tag = QStringLiteral("エラー番号") + QString::number(number) + u'］';
        for (const QString &r : m_ui.reports)
            if (r.contains(tag))
                return true;
        return false;
    }

    QTemporaryDir m_home;
    RecordingUi m_ui;
    zem::objects::QtObjectHooks m_hooks;
    std::unique_ptr<zem::Host> m_host;
};
