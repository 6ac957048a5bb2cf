#pragma once
// The program folder: every file the host uses is this folder followed by a
// fixed relative path. Look-ups match each path component case-insensitively,
// because operators copy folders from Windows.
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>

class ProgramFolder {
public:
    explicit ProgramFolder(QString root = {});
    const QString &root() const { return m_root; }
    void setRoot(const QString &root);

    // Absolute path of a relative path ("config/config.ini"; "\" is accepted as
    // a separator). Each existing component is matched case-insensitively; the
    // first missing component and the rest are kept as written.
    QString path(const QString &relative) const;
    // Path of a bare file name inside a relative folder; an empty string when
    // the name is not a bare name (no "/", "\", "..", drive or absolute path).
    QString fileIn(const QString &folder, const QString &name) const;
    // True when the file exists (after the case-insensitive look-up).
    bool exists(const QString &relative) const;

    static bool isBareName(const QString &name);
    // Case-insensitive resolution of a path below an existing base directory.
    static QString resolve(const QString &base, const QString &relative);

    // Fixed files of the host.
    QString configIni() const { return path(QStringLiteral("config/config.ini")); }
    QString scoresIni() const { return path(QStringLiteral("config/fenshu.ini")); }
    QString database() const { return path(QStringLiteral("database/sys_main.db")); }
    QString lotteryResult() const { return path(QStringLiteral("抽奖/抽奖结果.txt")); }
    QString lotteryList() const { return path(QStringLiteral("抽奖/抽奖名单.txt")); }
    QString publicityFile() const { return path(QStringLiteral("宣传资料/宣传资料.ppt")); }
    // The buzz log of one contest day: 抢答记录/yyyy-MM-dd.txt (appended to).
    QString buzzLogFile(const QDate &day) const
    {
        return path(buzzLogFolder() + QLatin1Char('/') + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt"));
    }
    // The record of every team's answers of one contest day, beside the buzz
    // log: 抢答记录/作答记录_yyyyMMdd.csv (appended to).
    QString answerRecordFile(const QDate &day) const
    {
        return path(buzzLogFolder() + QStringLiteral("/作答记录_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv"));
    }
    // The day's score history, beside the buzz log:
    // 抢答记录/得分记录_yyyyMMdd.csv (appended to).
    QString scoreHistoryFile(const QDate &day) const
    {
        return path(buzzLogFolder() + QStringLiteral("/得分记录_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".csv"));
    }
    // The station check's report: 抢答记录/设备检测_yyyyMMdd_HHmm.csv.
    QString stationCheckReport(const QDateTime &at) const
    {
        return path(buzzLogFolder() + QStringLiteral("/设备检测_") + at.toString(QStringLiteral("yyyyMMdd_HHmm")) + QStringLiteral(".csv"));
    }
    // The standings export without its extension: 成绩/成绩_yyyyMMdd_HHmm
    // (the writer adds .xlsx and .csv, and a number when taken).
    QString standingsStem(const QDateTime &at) const
    {
        return path(standingsFolder() + QStringLiteral("/成绩_") + at.toString(QStringLiteral("yyyyMMdd_HHmm")));
    }
    // The message list of one day: 消息记录/消息_yyyyMMdd.txt (appended to).
    QString messageLogFile(const QDate &day) const
    {
        return path(QStringLiteral("消息记录/消息_") + day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    }
    // Spreadsheet template for question imports (header row and one example of every kind).
    QString questionTemplate() const { return path(QStringLiteral("database/题目导入模板.xlsx")); }

    // ---- Folders (relative) ----
    static QString pictureFolder() { return QStringLiteral("系统图片"); }
    static QString animationFolder() { return QStringLiteral("系统图片/动画"); }
    static QString soundFolder() { return QStringLiteral("音效"); }
    // The question media: one folder per kind below "多媒体素材/题目".
    static QString questionMediaFolder() { return QStringLiteral("多媒体素材/题目"); }
    static QString questionPictureFolder() { return questionMediaFolder() + QStringLiteral("/图片题"); }
    static QString answerPictureFolder() { return QStringLiteral("多媒体素材/答案/图片题答案"); }
    static QString audioFolder() { return questionMediaFolder() + QStringLiteral("/音频题"); }
    static QString videoFolder() { return questionMediaFolder() + QStringLiteral("/视频题"); }
    static QString flashFolder() { return questionMediaFolder() + QStringLiteral("/flash题"); }
    static QString lotteryFolder() { return QStringLiteral("抽奖"); }
    static QString rulesFolder() { return QStringLiteral("环节规则"); }
    static QString buzzLogFolder() { return QStringLiteral("抢答记录"); }
    static QString standingsFolder() { return QStringLiteral("成绩"); }

    // ---- Per-round names (round 1..10; "" for any other round) ----
    // 一..十
    static QString roundWord(int round);
    // 第W环节
    static QString roundPrefix(int round);
    static QString roundOpeningName(int round);   // 第W环节首页.jpg
    static QString roundChoiceName(int round);    // 第W环节选择题.jpg
    static QString roundQaName(int round);        // 第W环节问答题.jpg
    static QString roundMatchingName(int round);  // 第W环节连线题.bmp
    static QString roundTitleName(int round);     // 第W环节标题.swf (in the animation folder)
    static QString prizePictureName(int level);   // 一等奖.jpg..三等奖.jpg, a lottery page's picture
    // 选题框N.png, for boards 2, 7, 8, 9 ("" for other boards).
    static QString tileFrameName(int board);

    // ---- Key-letter sounds ("" for a key that plays none) ----
    static QString rightAnswerSound(QChar key); // U I O P -> 回答正确_X.wav
    static QString wrongAnswerSound(QChar key); // Q W E R -> 回答错误_X.wav
    static QString musicName(QChar key);        // A S D F -> 背景音乐_X.mp3
    static QString buzzAcceptedSound() { return QStringLiteral("抢答.wav"); }
    static QString buzzFoulSound() { return QStringLiteral("抢答犯规.wav"); }

    // ---- Question media ----
    enum class MediaKind { None, Audio, Flash, Video };
    // By the name's extension, compared in lower case (so "X.MP3" is audio):
    // mp3 wav wma -> Audio, swf -> Flash, dat mpg mpeg avi wmv -> Video.
    static MediaKind mediaKind(const QString &fileName);
    static QString mediaFolder(MediaKind kind); // "" for None

    // ---- Absolute paths of named files (case-insensitive look-up). Names
    // from the bank or from settings must be bare names: anything else gives
    // "" and is treated as a missing file. ----
    QString picture(const QString &name) const { return fileIn(pictureFolder(), name); }
    QString animation(const QString &name) const { return fileIn(animationFolder(), name); }
    QString sound(const QString &name) const { return fileIn(soundFolder(), name); }
    QString questionPicture(const QString &name) const { return fileIn(questionPictureFolder(), name); }
    QString answerPicture(const QString &name) const { return fileIn(answerPictureFolder(), name); }
    QString rulesPicture(const QString &name) const { return fileIn(rulesFolder(), name); }
    // The folder of the question media (where a file dialog for them opens).
    QString questionMediaPath() const { return path(questionMediaFolder()); }
    // The file of a multimedia question, in the folder its kind selects.
    QString questionMedia(const QString &name) const;
    QString roundTitleAnimation(int round) const;
    QString buzzResultAnimation() const { return picture(QStringLiteral("抢答结果界面.swf")); }
    QString awardAnimation() const { return animation(QStringLiteral("颁奖界面.swf")); }
    // 高兴动画n.swf / 失败动画n.swf, n = 1..4.
    QString successAnimation(int n) const;
    QString failureAnimation(int n) const;

private:
    QString m_root;
};

// The file an animation name plays: for "X.swf" the first existing of X.gif,
// X.webp, X.mp4, X.webm in the same folder (case-insensitive); another name is
// played itself when it exists. "" when nothing is found.
QString resolveAnimationFile(const QString &path);
