#include "services/readings.h"

#include <QTest>

using namespace zem;

// The dictionary is looked for once per process, so this program only sees
// a missing one; readings themselves are tested by tests/programs/text.
class TestReadings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("KANWADICT", "/nonexistent/kanwadict"); }
    void missingDictionaryGivesNoReading()
    {
        // The library would end the process on a missing dictionary.
        QCOMPARE(readingOf(u"漢字"_qs), std::nullopt);
        QCOMPARE(readingOf(u"漢字"_qs), std::nullopt);
    }
};

QTEST_APPLESS_MAIN(TestReadings)
#include "tst_readings.moc"
