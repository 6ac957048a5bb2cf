#!/usr/bin/env bash
# Makes the default program folder's media in assets/program (everything but
# config/ and database/): pictures and animation frames painted by the
# qd_artwork tool (Qt), then converted with ImageMagick (JPEG quality 80,
# RLE-compressed 8-bit BMP, GIF); sounds synthesised by make_sounds.py; MP3 and
# the MPEG-1 demo video encoded with ffmpeg; the spoken demo question made with
# espeak-ng; the demo lottery list written as GBK.
# Needs: cmake + the Qt build packages, ImageMagick, ffmpeg, espeak-ng, sox, python3.
# Usage: scripts/assets/make_assets.sh [BUILD_DIR]   (the result is committed)
set -euo pipefail
src="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$src/build-assets}"
dst="$src/assets/program"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target qd_artwork -j2 >/dev/null
"$build/qd_artwork" "$tmp/art" "$dst/config/config.ini"

# Pictures: PNG tile frames stay PNG (they keep their transparent corners),
# matching backgrounds become BMP, everything else JPEG.
(cd "$tmp/art" && find 系统图片 多媒体素材 环节规则 -name '*.png') | while read -r rel; do
  mkdir -p "$dst/$(dirname "$rel")"
  base="${rel%.png}"
  case "$rel" in
    */选题框*) cp "$tmp/art/$rel" "$dst/$rel" ;;
    *连线题.png) convert "$tmp/art/$rel" -colors 64 -type Palette -compress RLE "BMP3:$dst/$base.bmp" ;;
    *) convert "$tmp/art/$rel" -sampling-factor 4:2:0 -strip -quality 80 "$dst/$base.jpg" ;;
  esac
done

# Animations: frames + delays -> GIF named after the Flash movie they replace.
gif() { # name destination transparent
  local dir="$tmp/art/anim/$1" args=() i=0
  mapfile -t delays < "$dir/delays.txt"
  for f in "$dir"/*.png; do args+=(-delay "${delays[$i]}" "$f"); i=$((i + 1)); done
  mkdir -p "$(dirname "$2")"
  if [ "$3" = yes ]; then
    convert -dispose Background "${args[@]}" +dither -loop 0 "$2"
  else
    convert "${args[@]}" +dither -loop 0 -layers Optimize "$2"
  fi
}
gif 抢答结果界面 "$dst/系统图片/抢答结果界面.gif" no
for w in 一 二 三 四 五 六 七 八 九 十; do gif "第${w}环节标题" "$dst/系统图片/动画/第${w}环节标题.gif" no; done
gif 颁奖界面 "$dst/系统图片/动画/颁奖界面.gif" no
for n in 1 2 3 4; do
  gif "高兴动画$n" "$dst/系统图片/动画/高兴动画$n.gif" yes
  gif "失败动画$n" "$dst/系统图片/动画/失败动画$n.gif" yes
done
gif 动画1 "$dst/多媒体素材/题目/flash题/动画1.gif" no

# Sounds and music.
python3 "$src/scripts/assets/make_sounds.py" "$tmp/snd"
mkdir -p "$dst/音效" "$dst/多媒体素材/题目/音频题" "$dst/多媒体素材/题目/视频题"
for f in "$tmp/snd"/*.wav; do
  b=$(basename "$f")
  case "$b" in
    tune_音频1.wav) ffmpeg -v error -y -i "$f" -ac 1 -ar 22050 -b:a 48k "$dst/多媒体素材/题目/音频题/音频1.mp3" ;;
    tune_*) n="${b#tune_}"; ffmpeg -v error -y -i "$f" -ac 1 -ar 22050 -b:a 48k "$dst/音效/${n%.wav}.mp3" ;;
    *) cp "$f" "$dst/音效/$b" ;;
  esac
done
# The spoken demo question.
espeak-ng -v cmn-latn-pinyin -s 165 -w "$tmp/q.wav" "qing3 ting1 ti2. zhong1 guo2 de shou3 du1 shi4 na3 zuo4 cheng2 shi4?" 2>/dev/null
sox "$tmp/q.wav" -r 22050 -c 1 -b 16 "$dst/多媒体素材/题目/音频题/音频2.wav" silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse norm -1

# Demo video: five one-second cards with a tone per card, MPEG-1 with MP2 sound.
sox -n -r 22050 -c 1 "$tmp/v.wav" synth 0.8 sine 523 pad 0 0.2 synth 0.8 sine 659 pad 0 0.2 : synth 0.8 sine 784 pad 0 0.2 : synth 0.8 sine 1047 pad 0 0.2 : synth 0.8 sine 880 pad 0 0.2 gain -8 2>/dev/null \
  || sox -n -r 22050 -c 1 "$tmp/v.wav" synth 5 sine 523 gain -12
ffmpeg -v error -y -framerate 1 -i "$tmp/art/video/%d.png" -i "$tmp/v.wav" -r 25 -c:v mpeg1video -b:v 300k -pix_fmt yuv420p \
  -c:a mp2 -b:a 64k -ar 44100 -shortest -f mpeg "$dst/多媒体素材/题目/视频题/视频1.mpg"

# Demo lottery list (GBK, CR LF) and the publicity folder note.
mkdir -p "$dst/抽奖" "$dst/宣传资料"
python3 - "$dst/抽奖/抽奖名单.txt" <<'PY'
import sys
names = "张伟 王芳 李娜 刘洋 陈静 杨帆 赵磊 黄敏 周杰 吴婷 徐强 孙丽 马超 朱琳 胡军 郭燕 何亮 林霞 高峰 罗欣 郑浩 梁雪 谢鹏 宋佳 唐宁 韩冰 冯涛 邓颖 曹阳 彭丹".split()
with open(sys.argv[1], "wb") as f:
    f.write("".join("2024%03d %s\r\n" % (i + 1, n) for i, n in enumerate(names)).encode("gbk"))
PY
printf '%s\r\n' "把宣传演示文稿命名为“宣传资料.ppt”放在本文件夹中，主控界面的“宣传资料”按钮会用演示程序打开它。" | iconv -f UTF-8 -t GBK > "$dst/宣传资料/说明.txt"

du -sh --exclude=config --exclude=database "$dst"
