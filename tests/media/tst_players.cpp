#include "host/media/qt_players.h"
#include "tests/support/recording_players.h"
#include "host/media/volume.h"
#include "tests/support/fixture.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QVideoFrame>
#include <QVideoSink>
#include "host/media/video_surface.h"
#include <QtTest>

// Real-backend tests play committed files of the default program folder and
// of the built-in clips, so a broken multimedia install fails here.
static QString asset(const QString &rel) { return ProgramFolderFixture::sourceDir() + "/assets/program/" + rel; }

class TestPlayers : public QObject {
    Q_OBJECT
private slots:
    void mediaPlayerStateRules_data();
    void mediaPlayerStateRules();
    void realMediaPlayerFinishesAndReportsBadFiles();
    void embeddedPlayers();
    void realEmbeddedPlayerShowsVideo();
    void playersDyingWhilePlayingAreSilent();
    void animationFileResolution();
    void recordingAnimationPlayer();
    void realAnimationPlayerFrames();
    void realAnimationAsChildStopsWithoutLoop();
    void clips();
    void realClipsAreCompiledInAndPlay();
    void volumeReachesEveryPlayer();
};

void TestPlayers::mediaPlayerStateRules_data()
{
    QTest::addColumn<bool>("real");
    QTest::newRow("recording fake") << false;
    QTest::newRow("Qt Multimedia") << true;
}

// The same call sequence on the fake and on the real player gives the same states.
void TestPlayers::mediaPlayerStateRules()
{
    QFETCH(bool, real);
    std::unique_ptr<MediaPlayer> p(real ? static_cast<MediaPlayer *>(new QtMediaPlayer) : new RecordingMediaPlayer);
    const int wait = real ? 5000 : 0;
#define EXPECT_PLAYING(v) QTRY_COMPARE_WITH_TIMEOUT(p->isPlaying(), v, wait)

    p->setFileName(asset("音效/no such file.wav"));
    QVERIFY(!p->open());
    QVERIFY(p->lastError().contains("no such file.wav"));
    p->play();
    EXPECT_PLAYING(false);

    const QString music = asset("音效/背景音乐_S.mp3");
    QVERIFY(QFile::exists(music));
    p->setFileName(music);
    QVERIFY(p->open());
    QVERIFY(p->lastError().isEmpty());
    p->play();
    EXPECT_PLAYING(true);
    p->pause();
    EXPECT_PLAYING(false);
    p->pause(); // a second pause resumes
    EXPECT_PLAYING(true);
    p->stop();
    EXPECT_PLAYING(false);
    p->play(); // the file stays open after stop
    EXPECT_PLAYING(true);

    // Opening another file replaces the sound that was playing.
    p->setFileName(asset("音效/紧张.wav"));
    QVERIFY(p->open());
    EXPECT_PLAYING(false);
    p->play();
    EXPECT_PLAYING(true);
    p->close();
    EXPECT_PLAYING(false);
    p->play(); // nothing is open any more
    EXPECT_PLAYING(false);
    p->pause();
    EXPECT_PLAYING(false);
#undef EXPECT_PLAYING
    if (!real) {
        auto *f = static_cast<RecordingMediaPlayer *>(p.get());
        QCOMPARE(f->played, QStringList({music, music, asset("音效/紧张.wav")}));
        QVERIFY(f->calls.contains("resume"));
    }
}

void TestPlayers::realMediaPlayerFinishesAndReportsBadFiles()
{
    QtMediaPlayer p;
    QSignalSpy finished(&p, &MediaPlayer::finished);
    QSignalSpy errors(&p, &MediaPlayer::errorOccurred);
    p.setFileName(asset("音效/抢答.wav"));
    QVERIFY(p.open());
    p.play();
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 5000);
    QVERIFY(!p.isPlaying());
    QCOMPARE(errors.count(), 0);

    // A file that exists but is no sound: reported, never a crash or a hang.
    ProgramFolderFixture fx;
    fx.writeBytes("bad.wav", QByteArray(4000, 'x'));
    p.setFileName(fx.path("bad.wav"));
    QVERIFY(p.open());
    p.play();
    QTRY_VERIFY_WITH_TIMEOUT(errors.count() >= 1, 5000);
    QVERIFY(!p.lastError().isEmpty());
    QTRY_VERIFY(!p.isPlaying());
}

void TestPlayers::embeddedPlayers()
{
    RecordingEmbeddedPlayer fake;
    QtEmbeddedPlayer real;
    for (EmbeddedPlayer *p : {static_cast<EmbeddedPlayer *>(&fake), static_cast<EmbeddedPlayer *>(&real)}) {
        QSignalSpy states(p, &EmbeddedPlayer::playStateChanged);
        QSignalSpy errors(p, &EmbeddedPlayer::errorOccurred);
        p->setUrl(asset("多媒体素材/题目/音频题/missing.mp3"));
        QCOMPARE(errors.count(), 1);
        QVERIFY(!p->isPlaying());

        p->setUrl(asset("多媒体素材/题目/音频题/音频2.wav")); // addressing a file plays it
        QTRY_VERIFY_WITH_TIMEOUT(p->isPlaying(), 5000);
        QCOMPARE(states.last().at(0).toBool(), true);
        p->pause();
        QTRY_VERIFY(!p->isPlaying());
        QCOMPARE(states.last().at(0).toBool(), false);
        p->play();
        QTRY_VERIFY(p->isPlaying());
        p->close();
        QTRY_VERIFY(!p->isPlaying());
        QCOMPARE(p->url(), QString());
        QCOMPARE(errors.count(), 1);
    }
}

// A player destroyed while it plays (program exit with a question on screen)
// tells nobody: the screen that listens is being destroyed around it.
void TestPlayers::playersDyingWhilePlayingAreSilent()
{
    auto *embedded = new QtEmbeddedPlayer;
    auto *music = new QtMediaPlayer;
    bool dying = false;
    int heardWhileDying = 0;
    connect(embedded, &EmbeddedPlayer::playStateChanged, this, [&] { heardWhileDying += dying; });
    connect(music, &MediaPlayer::finished, this, [&] { heardWhileDying += dying; });
    connect(music, &MediaPlayer::errorOccurred, this, [&] { heardWhileDying += dying; });
    embedded->setUrl(asset("多媒体素材/题目/音频题/音频2.wav"));
    music->setFileName(asset("多媒体素材/题目/音频题/音频1.mp3"));
    QVERIFY(music->open());
    music->play();
    QTRY_VERIFY_WITH_TIMEOUT(embedded->isPlaying() && music->isPlaying(), 5000);
    dying = true;
    delete embedded;
    delete music;
    QCOMPARE(heardWhileDying, 0);
}

// A missing decoder can play the sound with no picture and no error, so count frames.
void TestPlayers::realEmbeddedPlayerShowsVideo()
{
    QtEmbeddedPlayer p;
    p.resize(764, 476);
    p.show();
    int frames = 0;
    QSize frameSize;
    connect(p.videoWidget()->videoSink(), &QVideoSink::videoFrameChanged, this, [&](const QVideoFrame &f) {
        if (f.isValid()) {
            ++frames;
            frameSize = f.size();
        }
    });
    p.setUrl(asset("多媒体素材/题目/视频题/视频1.mpg"));
    QTRY_VERIFY_WITH_TIMEOUT(frames >= 5, 8000);
    QCOMPARE(frameSize, QSize(352, 288));
    QVERIFY(p.isPlaying());
    // The picture is painted in the widget tree (the clip's middle is not the
    // black of an empty surface), so a panel raised over the video covers it:
    // the buzz result must be seen over a playing question video.
    const QPoint middle(p.width() / 2, p.height() / 2);
    QVERIFY(!p.videoWidget()->testAttribute(Qt::WA_NativeWindow));
    QTRY_VERIFY_WITH_TIMEOUT(p.grab().toImage().pixelColor(middle) != QColor(Qt::black), 5000);
    QWidget panel(&p);
    panel.setAutoFillBackground(true);
    QPalette pal = panel.palette();
    pal.setColor(QPalette::Window, QColor(0, 200, 0));
    panel.setPalette(pal);
    panel.setGeometry(p.rect().adjusted(100, 100, -100, -100));
    panel.show();
    panel.raise();
    QCOMPARE(p.grab().toImage().pixelColor(middle), QColor(0, 200, 0));
    p.stop();
    QTRY_VERIFY(!p.isPlaying());
}

void TestPlayers::animationFileResolution()
{
    ProgramFolderFixture fx;
    fx.writeBytes("a/both.gif", "x");
    fx.writeBytes("a/both.webp", "x");
    fx.writeBytes("a/caps.WEBM", "x");
    fx.writeBytes("a/late.mp4", "x");
    fx.writeBytes("a/late.webp", "x");
    fx.writeBytes("a/plain.gif", "x");
    fx.writeBytes("a/only.swf", "x"); // a real Flash file is not playable: nothing
    const QString d = fx.path("a/");
    QCOMPARE(resolveAnimationFile(d + "both.swf"), d + "both.gif");
    QCOMPARE(resolveAnimationFile(d + "BOTH.SWF"), d + "both.gif");
    QCOMPARE(resolveAnimationFile(d + "caps.swf"), d + "caps.WEBM");
    QCOMPARE(resolveAnimationFile(d + "late.swf"), d + "late.webp");
    QCOMPARE(resolveAnimationFile(d + "only.swf"), QString());
    QCOMPARE(resolveAnimationFile(d + "none.swf"), QString());
    QCOMPARE(resolveAnimationFile(d + "PLAIN.gif"), d + "plain.gif");
    QCOMPARE(resolveAnimationFile(QString()), QString());
}

void TestPlayers::recordingAnimationPlayer()
{
    ProgramFolderFixture fx;
    fx.writeBytes("x.gif", "x");
    RecordingAnimationPlayer p;
    p.setMovie(fx.path("missing.swf"));
    p.play();
    QVERIFY(!p.isPlaying());
    p.gotoFrame(5);
    QCOMPARE(p.currentFrame(), 0);

    p.setMovie(fx.path("x.swf"));
    QCOMPARE(p.resolvedFile(), fx.path("x.gif"));
    p.gotoFrame(20);
    QCOMPARE(p.currentFrame(), 20);
    p.gotoFrame(p.frameCount); // out of range: ignored
    QCOMPARE(p.currentFrame(), 20);
    p.play();
    QVERIFY(p.isPlaying());
    p.setLoop(false);
    QCOMPARE(p.calls, QStringList({"setMovie " + fx.path("missing.swf"), "play", "gotoFrame 5", "setMovie " + fx.path("x.swf"),
                                   "gotoFrame 20", "gotoFrame 30", "play", "loop off"}));
}

// The buzz result animation offers distinct pictures at frames 0, 5 and 20.
void TestPlayers::realAnimationPlayerFrames()
{
    QtAnimationPlayer p;
    p.resize(1024, 768);
    p.setMovie(asset("系统图片/抢答结果界面.swf"));
    QCOMPARE(QFileInfo(p.resolvedFile()).fileName(), QString("抢答结果界面.gif"));
    QVERIFY(p.frameCount() >= 21);
    QVERIFY(!p.isPlaying());
    QMap<int, QImage> shots;
    for (int f : {20, 5, 0}) { // backwards too: the GIF is rewound and stepped
        p.gotoFrame(f);
        QCOMPARE(p.currentFrame(), f);
        shots[f] = p.grab().toImage();
    }
    QVERIFY(shots[0] != shots[5]);
    QVERIFY(shots[5] != shots[20]);
    QVERIFY(shots[0] != shots[20]);
    p.gotoFrame(5);
    p.play();
    QVERIFY(p.isPlaying());
    QTRY_VERIFY(p.currentFrame() > 5);
    p.stop(); // stops on the current frame
    QVERIFY(!p.isPlaying());
    const int at = p.currentFrame();
    QTest::qWait(200);
    QCOMPARE(p.currentFrame(), at);
    p.gotoFrame(10000); // beyond the end: ignored
    QCOMPARE(p.currentFrame(), at);

    p.setMovie(asset("系统图片/no such.swf")); // nothing to show, nothing plays
    QCOMPARE(p.resolvedFile(), QString());
    p.play();
    QVERIFY(!p.isPlaying());
}

// The 3-second result animation as a 450 x 450 child of a panel, loop off.
void TestPlayers::realAnimationAsChildStopsWithoutLoop()
{
    QWidget panel;
    panel.resize(1024, 768);
    panel.setStyleSheet("background: rgb(0, 0, 0);");
    panel.setAutoFillBackground(true);
    auto *p = new QtAnimationPlayer(&panel);
    p->setGeometry(288, 160, 450, 450);
    p->setLoop(false);
    p->setMovie(asset("系统图片/动画/高兴动画1.swf"));
    QVERIFY(!p->resolvedFile().isEmpty());
    p->gotoFrame(0);
    p->play();
    panel.show();
    const int last = p->frameCount() - 1;
    QVERIFY(last > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!p->isPlaying(), 8000);
    QCOMPARE(p->currentFrame(), last);
    const QImage shot = panel.grab().toImage();
    QVERIFY(shot.pixelColor(288 + 225, 160 + 200) != QColor(0, 0, 0)); // the figure
    QCOMPARE(shot.pixelColor(288 + 2, 160 + 2), QColor(0, 0, 0));      // transparent ground
    delete p;
}

void TestPlayers::clips()
{
    const QStringList names = builtInClipNames();
    QCOMPARE(names.size(), 42);
    for (const char *n : {"qdcg", "qdfg", "1h", "12h", "1qdcg", "12qdcg", "1qdsb", "12qdsb", "djs0", "djs3"})
        QVERIFY2(names.contains(n), n);

    RecordingSoundClips fake;
    QVERIFY(fake.play(" 3QDCG"));
    QVERIFY(!fake.play("13h")); // the clips of stations 13..24 are not carried
    QVERIFY(!fake.play("../3h"));
    QCOMPARE(fake.current(), QString("3qdcg"));
    QVERIFY(fake.play("djs0"));
    fake.stop();
    QCOMPARE(fake.played, QStringList({"3qdcg", "djs0"}));
    QCOMPARE(fake.current(), QString());
}

void TestPlayers::realClipsAreCompiledInAndPlay()
{
    ResourceSoundClips clips;
    for (const QString &n : builtInClipNames()) {
        QFile f(ResourceSoundClips::resourcePath(n));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(n));
        const QByteArray h = f.read(44);
        QVERIFY2(h.startsWith("RIFF") && h.mid(8, 4) == "WAVE", qPrintable(n));
        QCOMPARE(qFromLittleEndian<quint16>(h.constData() + 22), quint16(1));     // mono
        QCOMPARE(qFromLittleEndian<quint32>(h.constData() + 24), quint32(22050)); // Hz
        QVERIFY2(f.size() > 4000, qPrintable(n));
    }
    QVERIFY(clips.play("3QDCG"));
    QTRY_VERIFY_WITH_TIMEOUT(clips.isPlaying(), 5000);
    QVERIFY(clips.play("qdfg")); // cuts the clip playing
    QCOMPARE(clips.current(), QString("qdfg"));
    QTRY_VERIFY_WITH_TIMEOUT(clips.isPlaying(), 5000);
    QVERIFY(!clips.play("nope"));
    QCOMPARE(clips.current(), QString("qdfg"));
    clips.stop();
    QVERIFY(!clips.isPlaying());
}

void TestPlayers::volumeReachesEveryPlayer()
{
    Volume volume;
    QCOMPARE(volume.level(), 1.0);
    RecordingPlayerFactory fakes(&volume);
    QtPlayerFactory reals(&volume);
    RecordingSoundClips clips;
    volume.attach(&clips);
    QWidget parent;
    auto *m = static_cast<RecordingMediaPlayer *>(fakes.createMediaPlayer(&parent));
    auto *e = static_cast<RecordingEmbeddedPlayer *>(fakes.createEmbeddedPlayer(&parent));
    auto *a = static_cast<RecordingAnimationPlayer *>(fakes.createAnimationPlayer(&parent));
    auto *real = static_cast<QtMediaPlayer *>(reals.createMediaPlayer(&parent));
    QCOMPARE(fakes.lastMedia(), m);

    volume.setSlider(51);
    for (qreal v : {m->volume, e->volume, a->volume, clips.volume})
        QCOMPARE(v, 0.2);
    QCOMPARE(real->backend()->audioOutput()->volume(), 0.2f);

    delete m; // a deleted player is dropped, not called
    volume.setSlider(300);
    QCOMPARE(volume.slider(), 255);
    QCOMPARE(e->volume, 1.0);
    volume.setSlider(-4);
    QCOMPARE(volume.slider(), 0);
    QCOMPARE(a->volume, 0.0);
    QCOMPARE(fakes.mediaPlayers.first().data(), nullptr);
}

QTEST_MAIN(TestPlayers)
#include "tst_players.moc"
