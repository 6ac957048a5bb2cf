#include "host/media/video_surface.h"

#include <QPainter>
#include <QVideoSink>

VideoSurface::VideoSurface(QWidget *parent) : QWidget(parent), m_sink(new QVideoSink(this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoSurface::onFrame);
}

void VideoSurface::clear()
{
    m_frame = QVideoFrame();
    m_image = QImage();
    update();
}

void VideoSurface::onFrame(const QVideoFrame &frame)
{
    if (frame.isValid())
        ++m_frames;
    m_frame = frame;
    m_image = QImage();
    // Converting costs time: only a surface that is on screen asks for it.
    if (isVisible())
        update();
}

void VideoSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (m_image.isNull() && m_frame.isValid())
        m_image = m_frame.toImage();
    if (m_image.isNull())
        return;
    QSize size = m_image.size();
    size.scale(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, m_image);
}
