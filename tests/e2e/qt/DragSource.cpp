// A small window that starts a drag of the files named on its command line
// when it is pressed: the drag source of the drop tests. An argument holding
// "://" is dragged as the URL it is, any other as a local file. Prints
// "accepted" or "refused" when the drag ends.

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace
{

class DragSource : public QWidget
{
public:
    explicit DragSource(QList<QUrl> urls)
        : m_urls(std::move(urls))
    {
        setWindowTitle("Drag source");
        resize(120, 120);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(m_urls);
        drag->setMimeData(data);
        const Qt::DropAction action = drag->exec(Qt::CopyAction);
        std::printf("%s\n", action == Qt::IgnoreAction ? "refused" : "accepted");
        std::fflush(stdout);
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& argument : QApplication::arguments().mid(1))
        urls.push_back(argument.contains("://")
                ? QUrl(argument)
                : QUrl::fromLocalFile(QDir::current().absoluteFilePath(argument)));
    DragSource source(urls);
    source.move(0, 0);
    source.show();
    return app.exec();
}
