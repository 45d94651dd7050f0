from PIL import Image, ImageDraw

img = Image.new("RGB", (500, 500), (255, 255, 255))
d = ImageDraw.Draw(img)
for i in range(1, 10001):
    x = i % 500
    # The last pixel of a line is left out, as in Kanvo.
    d.line([(x, 0), (x, 498)], fill=(i % 256, i % 7, 0))
px = img.load()
for i in range(1, 100001):
    px[i % 500, i * 7 % 500] = (255, 0, 0)


def text(p):
    return "&h%02X%02X%02X" % p


for p in [(0, 0), (3, 400), (499, 498), (123, 499)]:
    print(text(px[p]))
