def main():
    a = [(k * 7) % 1000 for k in range(1, 20000 + 1)]
    total = 0
    for _ in range(50):
        for k in range(20000):
            total = total + a[k]
    print(len(a))
    print(total)


main()
