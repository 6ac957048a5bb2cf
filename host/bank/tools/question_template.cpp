// Build aid: writes the spreadsheet template shipped in the program folder
// (database/题目导入模板.xlsx): the header row and one example question of
// every kind, in rounds of the default program folder.
//   cmake --build build --target qd_question_template && build/qd_question_template FILE
#include "host/bank/question_transfer.h"

#include <QCoreApplication>
#include <cstdio>

namespace {
// Builds a record from (column, UTF-8 text) pairs. Columns that are not listed keep the record's
// default value.
QuestionRecord row(std::initializer_list<std::pair<int, const char *>> values)
{
    QuestionRecord r;
    for (const auto &[col, text] : values)
        r[col] = QString::fromUtf8(text);
    return r;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without a file argument the tool prints its usage and exits with 2. A failed write exits
    // with 1, and success exits with 0.
    if (argc < 2) {
        std::fprintf(stderr, "usage: qd_question_template FILE.xlsx\n");
        return 2;
    }
    using namespace qcol;
    // Takes the record by value and returns a copy with both text looks set. The colour numbers
    // are stored values: by rgbOf, 65535 is yellow, 16777215 is white and 0 is black.
    const auto looks = [](QuestionRecord r) {
        r[Tmfont] = QStringLiteral("黑体");
        r[Tmsize] = QStringLiteral("36");
        r[Tmcolor] = QStringLiteral("65535");
        r[Tmbjs] = QStringLiteral("0");
        r[Dafont] = QStringLiteral("宋体");
        r[Dasize] = QStringLiteral("28");
        r[Dacolor] = QStringLiteral("16777215");
        r[Dabjs] = QStringLiteral("0");
        return r;
    };
    // The picture and multimedia rows skip looks, so their look columns stay empty. The last two
    // rows restart Ctsx at 1 because they belong to other Bshj values.
    QList<QuestionRecord> rows = {
        looks(row({{Qs, "1"}, {Ctsx, "1"}, {Bshj, "必答题"}, {Tmlx, "选择题"},
                   {Tmmc, "下列哪一项是我国的四大发明之一？（选择题：答案A..F 写选项，正确答案写字母，如 B 或 AC）"},
                   {Da1, "丝绸"}, {Da2, "造纸术"}, {Da3, "瓷器"}, {Da4, "茶叶"}, {Zqda, "B"}, {Tmyes, "否"}})),
        looks(row({{Qs, "1"}, {Ctsx, "2"}, {Bshj, "必答题"}, {Tmlx, "问答题"},
                   {Tmmc, "我国最长的河流是哪一条？（问答题：答案写在“答案内容”）"}, {Danr, "长江。"}, {Tmyes, "否"}})),
        looks(row({{Qs, "1"}, {Ctsx, "3"}, {Bshj, "必答题"}, {Tmlx, "连线题"},
                   {Tmmc, "请将国家与首都连线。（连线题：答案A..E 写连线，如 13 表示左项1连右项3）"},
                   {Da1, "13"}, {Da2, "21"}, {Da3, "32"}, {Da4, "45"}, {Da5, "54"},
                   {Lxz1, "中国"}, {Lxz2, "法国"}, {Lxz3, "日本"}, {Lxz4, "英国"}, {Lxz5, "俄罗斯"},
                   {Lxy1, "巴黎"}, {Lxy2, "东京"}, {Lxy3, "北京"}, {Lxy4, "莫斯科"}, {Lxy5, "伦敦"}, {Tmyes, "否"}})),
        row({{Qs, "1"}, {Ctsx, "4"}, {Bshj, "必答题"}, {Tmlx, "图片题"}, {Tmmc, "题图1.jpg"}, {Danr, "答案图1.jpg"},
             {Tmyes, "否"}}),
        row({{Qs, "1"}, {Ctsx, "5"}, {Bshj, "必答题"}, {Tmlx, "多媒体题"}, {Tmmc, "音频1.mp3"}, {Tmyes, "否"}}),
        looks(row({{Qs, "1"}, {Ctsx, "1"}, {Bshj, "抢答题"}, {Tmfz, "1"}, {Tmlx, "问答题"},
                   {Tmmc, "选题板上的题：“分值类型”写题号 1..25"}, {Danr, "答案。"}, {Tmyes, "否"}})),
        looks(row({{Qs, "1"}, {Ctsx, "1"}, {Bshj, "风险抉择"}, {Tmfz, "10"}, {Th, "1"}, {Tmlx, "问答题"},
                   {Tmmc, "第六环节的题：“分值类型”写分值，“题号”写 1..25"}, {Danr, "答案。"}, {Tmyes, "否"}})),
    };
    QString error;
    // The path is decoded from the local 8-bit encoding. writeQuestionSheet's error text goes to
    // stderr as UTF-8.
    if (!writeQuestionSheet(QString::fromLocal8Bit(argv[1]), rows, &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    return 0;
}
