// Prints the X server's current cursor as XFixes reports it: "size W H hot X Y" and then, for
// a point (x, y) of the image asked for on the command line, "alpha A" there.
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char* argv[])
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    // XFixes answers nothing until the client has said which version it speaks.
    std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, decltype(&std::free)> image(
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection), nullptr), &std::free);
    if (!image) {
        std::fprintf(stderr, "no cursor image\n");
        return 1;
    }
    std::printf("size %d %d hot %d %d\n", image->width, image->height, image->xhot, image->yhot);
    if (argc == 3) {
        const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
        if (x >= 0 && y >= 0 && x < image->width && y < image->height) {
            const uint32_t pixel = xcb_xfixes_get_cursor_image_cursor_image(image.get())[y * image->width + x];
            std::printf("alpha %u\n", pixel >> 24);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
