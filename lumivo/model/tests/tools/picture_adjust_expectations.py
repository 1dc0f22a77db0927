# Expected picture-adjustment bytes for color_test.cpp, computed with IEEE single
# precision emulated step by step (python3 stdlib only). Prints C++ table rows.
import struct, math
def f32(x): return struct.unpack('f', struct.pack('f', x))[0]
def rnd(v):
    r = math.floor(abs(v) + 0.5) * (1 if v >= 0 else -1)
    return 0 if not r > 0 else 255 if r >= 255 else int(r)
def clamp(v, lo, hi): return max(lo, min(hi, v))
def apply(adj, px):
    b, c, s_, g = adj
    s = 0.0 if g else f32(clamp(f32(s_), -1, 1) + 1)
    k = f32(clamp(f32(c), -1, 1) + 1)
    d = f32(clamp(f32(b), -1, 1) * f32(255))
    R, G, B, A = px
    L = f32(f32(f32(0.114) * B) + f32(f32(f32(0.587) * G) + f32(f32(0.299) * R)))
    out = []
    for ch in (R, G, B):
        v = f32(f32(ch - L) * s)
        v = f32(v + L); v = f32(v - 128); v = f32(v * k); v = f32(v + 128); v = f32(v + d)
        out.append(rnd(v))
    return out + [A]
adjs = [(0.2, 0.3, -0.4, False), (-0.7, 1.5, 0.9, False), (0.05, -0.33, 0.0, True), (0.0, 0.0, 0.5, False), (0.37, -0.61, 0.13, False)]
pxs = [(255,0,0,255),(0,255,0,10),(0,0,255,0),(12,200,99,128),(128,128,128,7),(250,251,3,1),(77,33,190,200)]
for a in adjs:
    rows = [apply(a, p) for p in pxs]
    print("{{%sf, %sf, %sf, %s}, {%s}}," % (a[0], a[1], a[2], 'true' if a[3] else 'false', ", ".join(str(v) for r in rows for v in r)))
